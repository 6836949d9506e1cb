-- +korvalo Up
CREATE TABLE job_applications (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    company_name TEXT NOT NULL,
    position TEXT NOT NULL,
    source_platform TEXT,
    job_url TEXT,
    location_type TEXT CHECK (location_type IN ('Remote', 'Onsite-Padang', 'Onsite-Indonesia', 'Hybrid')),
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

-- +korvalo Down
DROP TABLE job_applications;
