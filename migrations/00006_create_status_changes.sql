-- The path of every application and lead through its statuses: one row per
-- change, the first one (from_status NULL) when the record is created.
-- changed_on is the local calendar date of the change (the rule of
-- last_update_date), changed_at its UTC time stamp. Existing records get
-- their first row: applications on their applied date, leads on the local
-- date they were created.

-- +korvalo Up
CREATE TABLE application_status_changes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    job_application_id INTEGER NOT NULL REFERENCES job_applications (id) ON DELETE CASCADE,
    from_status TEXT,
    to_status TEXT NOT NULL,
    changed_on TEXT NOT NULL,
    changed_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);

CREATE INDEX application_status_changes_by_application
    ON application_status_changes (job_application_id, id);

CREATE TABLE lead_status_changes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    lead_id INTEGER NOT NULL REFERENCES leads (id) ON DELETE CASCADE,
    from_status TEXT,
    to_status TEXT NOT NULL,
    changed_on TEXT NOT NULL,
    changed_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);

CREATE INDEX lead_status_changes_by_lead ON lead_status_changes (lead_id, id);

INSERT INTO application_status_changes (job_application_id, from_status, to_status, changed_on, changed_at)
SELECT id, NULL, status, applied_date, created_at
FROM job_applications
ORDER BY id;

INSERT INTO lead_status_changes (lead_id, from_status, to_status, changed_on, changed_at)
SELECT id, NULL, status, COALESCE(date(created_at, 'localtime'), substr(created_at, 1, 10)), created_at
FROM leads
ORDER BY id;

-- +korvalo Down
DROP TABLE lead_status_changes;

DROP TABLE application_status_changes;
