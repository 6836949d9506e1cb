-- Rebuilds job_applications with the three location types. Foreign keys must
-- be off while the old table is dropped (else the cascade would delete every
-- interview round), and that switch only works outside a transaction, so the
-- file runs without the runner's transaction and opens its own around the
-- rebuild: a failure or crash leaves version 4 intact, and a re-run after a
-- crash between COMMIT and the version row copies the rebuilt table again.
-- +korvalo NO TRANSACTION

-- +korvalo Up
PRAGMA foreign_keys = OFF;

BEGIN;

CREATE TABLE job_applications_new (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    company_name TEXT NOT NULL,
    position TEXT NOT NULL,
    source_platform TEXT,
    job_url TEXT,
    location_type TEXT CHECK (location_type IN ('Remote', 'Onsite', 'Hybrid')),
    city TEXT,
    employment_type TEXT CHECK (employment_type IN ('Full-time', 'Freelance', 'Contract')),
    status TEXT NOT NULL CHECK (status IN ('Applied', 'Screening', 'Interview', 'Offer', 'Rejected', 'Withdrawn')),
    applied_date TEXT NOT NULL,
    last_update_date TEXT,
    next_action_date TEXT,
    cv_version TEXT,
    cover_letter_note TEXT,
    highlighted_project TEXT,
    salary_range TEXT,
    priority TEXT CHECK (priority IN ('High', 'Medium', 'Low')),
    contact_name TEXT,
    contact_channel TEXT,
    notes TEXT,
    created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);

INSERT INTO job_applications_new (id, company_name, position, source_platform, job_url, location_type, city, employment_type, status, applied_date, last_update_date, next_action_date, cv_version, cover_letter_note, highlighted_project, salary_range, priority, contact_name, contact_channel, notes, created_at, updated_at)
SELECT id, company_name, position, source_platform, job_url,
       CASE WHEN location_type IN ('Onsite-Padang', 'Onsite-Indonesia') THEN 'Onsite' ELSE location_type END,
       city, employment_type, status, applied_date, last_update_date, next_action_date, cv_version,
       cover_letter_note, highlighted_project, salary_range, priority, contact_name, contact_channel,
       notes, created_at, updated_at
FROM job_applications;

DROP TABLE job_applications;

ALTER TABLE job_applications_new RENAME TO job_applications;

COMMIT;

PRAGMA foreign_keys = ON;

-- +korvalo Down
PRAGMA foreign_keys = OFF;

BEGIN;

CREATE TABLE job_applications_old (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    company_name TEXT NOT NULL,
    position TEXT NOT NULL,
    source_platform TEXT,
    job_url TEXT,
    location_type TEXT CHECK (location_type IN ('Remote', 'Onsite-Padang', 'Onsite-Indonesia', 'Hybrid')),
    city TEXT,
    employment_type TEXT CHECK (employment_type IN ('Full-time', 'Freelance', 'Contract')),
    status TEXT NOT NULL CHECK (status IN ('Applied', 'Screening', 'Interview', 'Offer', 'Rejected', 'Withdrawn')),
    applied_date TEXT NOT NULL,
    last_update_date TEXT,
    next_action_date TEXT,
    cv_version TEXT,
    cover_letter_note TEXT,
    highlighted_project TEXT,
    salary_range TEXT,
    priority TEXT CHECK (priority IN ('High', 'Medium', 'Low')),
    contact_name TEXT,
    contact_channel TEXT,
    notes TEXT,
    created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);

INSERT INTO job_applications_old (id, company_name, position, source_platform, job_url, location_type, city, employment_type, status, applied_date, last_update_date, next_action_date, cv_version, cover_letter_note, highlighted_project, salary_range, priority, contact_name, contact_channel, notes, created_at, updated_at)
SELECT id, company_name, position, source_platform, job_url, location_type, city, employment_type, status, applied_date, last_update_date, next_action_date, cv_version, cover_letter_note, highlighted_project, salary_range, priority, contact_name, contact_channel, notes, created_at, updated_at
FROM job_applications;

DROP TABLE job_applications;

ALTER TABLE job_applications_old RENAME TO job_applications;

COMMIT;

PRAGMA foreign_keys = ON;
