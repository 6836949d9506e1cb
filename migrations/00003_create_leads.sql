-- +korvalo Up
CREATE TABLE leads (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    business_name TEXT NOT NULL,
    category TEXT,
    location TEXT,
    contact_channel TEXT,
    contact_handle TEXT,
    source TEXT,
    project_type TEXT,
    status TEXT NOT NULL CHECK (status IN ('Scraped', 'Contacted', 'Interested', 'Proposal Sent', 'Won', 'Lost')),
    deal_value TEXT,
    next_follow_up_date TEXT,
    notes TEXT,
    last_update_date TEXT,
    created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);

-- +korvalo Down
DROP TABLE leads;
