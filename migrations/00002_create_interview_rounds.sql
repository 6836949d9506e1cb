-- +korvalo Up
CREATE TABLE interview_rounds (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    job_application_id INTEGER NOT NULL REFERENCES job_applications (id) ON DELETE CASCADE,
    round_type TEXT NOT NULL,
    round_date TEXT,
    result TEXT CHECK (result IN ('Passed', 'Failed', 'Pending', 'N/A')),
    notes TEXT,
    created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);

-- +korvalo Down
DROP TABLE interview_rounds;
