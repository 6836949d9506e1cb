-- name: CreateJobApplication
INSERT INTO job_applications (
    company_name, position, source_platform, job_url, location_type, city, employment_type,
    status, applied_date, last_update_date, next_action_date, cv_version, cover_letter_note,
    highlighted_project, salary_range, priority, contact_name, contact_channel, notes
) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
RETURNING id, company_name, position, source_platform, job_url, location_type, employment_type, status, applied_date, last_update_date, next_action_date, cv_version, cover_letter_note, highlighted_project, salary_range, priority, contact_name, contact_channel, notes, created_at, updated_at, city;

-- name: GetJobApplication
SELECT id, company_name, position, source_platform, job_url, location_type, employment_type, status, applied_date, last_update_date, next_action_date, cv_version, cover_letter_note, highlighted_project, salary_range, priority, contact_name, contact_channel, notes, created_at, updated_at, city
FROM job_applications
WHERE id = ?;

-- name: ListJobApplications
SELECT id, company_name, position, source_platform, job_url, location_type, employment_type, status, applied_date, last_update_date, next_action_date, cv_version, cover_letter_note, highlighted_project, salary_range, priority, contact_name, contact_channel, notes, created_at, updated_at, city
FROM job_applications
ORDER BY applied_date DESC, id DESC;

-- name: UpdateJobApplication
UPDATE job_applications
SET company_name = ?, position = ?, source_platform = ?, job_url = ?, location_type = ?,
    city = ?, employment_type = ?, status = ?, applied_date = ?, last_update_date = ?,
    next_action_date = ?, cv_version = ?, cover_letter_note = ?, highlighted_project = ?,
    salary_range = ?, priority = ?, contact_name = ?, contact_channel = ?, notes = ?,
    updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
WHERE id = ?
RETURNING id, company_name, position, source_platform, job_url, location_type, employment_type, status, applied_date, last_update_date, next_action_date, cv_version, cover_letter_note, highlighted_project, salary_range, priority, contact_name, contact_channel, notes, created_at, updated_at, city;

-- name: DeleteJobApplication
DELETE FROM job_applications
WHERE id = ?;

-- name: CreateStatusChange
INSERT INTO application_status_changes (job_application_id, from_status, to_status, changed_on)
VALUES (?, ?, ?, ?);

-- name: ListStatusChanges
SELECT id, job_application_id, from_status, to_status, changed_on, changed_at
FROM application_status_changes
WHERE job_application_id = ?
ORDER BY id;

-- name: ListAllStatusChanges
SELECT id, job_application_id, from_status, to_status, changed_on, changed_at
FROM application_status_changes
ORDER BY id;
