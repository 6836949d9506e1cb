-- name: CreateLead
INSERT INTO leads (
    business_name, category, location, contact_channel, contact_handle, source, project_type,
    status, deal_value, next_follow_up_date, notes, last_update_date
) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
RETURNING id, business_name, category, location, contact_channel, contact_handle, source, project_type, status, deal_value, next_follow_up_date, notes, last_update_date, created_at, updated_at;

-- name: GetLead
SELECT id, business_name, category, location, contact_channel, contact_handle, source, project_type, status, deal_value, next_follow_up_date, notes, last_update_date, created_at, updated_at
FROM leads
WHERE id = ?;

-- name: ListLeads
SELECT id, business_name, category, location, contact_channel, contact_handle, source, project_type, status, deal_value, next_follow_up_date, notes, last_update_date, created_at, updated_at
FROM leads
ORDER BY created_at DESC, id DESC;

-- name: UpdateLead
UPDATE leads
SET business_name = ?, category = ?, location = ?, contact_channel = ?, contact_handle = ?,
    source = ?, project_type = ?, status = ?, deal_value = ?, next_follow_up_date = ?, notes = ?,
    last_update_date = ?, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
WHERE id = ?
RETURNING id, business_name, category, location, contact_channel, contact_handle, source, project_type, status, deal_value, next_follow_up_date, notes, last_update_date, created_at, updated_at;

-- name: DeleteLead
DELETE FROM leads
WHERE id = ?;

-- name: CreateStatusChange
INSERT INTO lead_status_changes (lead_id, from_status, to_status, changed_on)
VALUES (?, ?, ?, ?);

-- name: ListStatusChanges
SELECT id, lead_id, from_status, to_status, changed_on, changed_at
FROM lead_status_changes
WHERE lead_id = ?
ORDER BY id;

-- name: ListAllStatusChanges
SELECT id, lead_id, from_status, to_status, changed_on, changed_at
FROM lead_status_changes
ORDER BY id;
