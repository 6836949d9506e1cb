-- Read from a snapshot, and from the live database for the version check.

-- name: CountApplications
SELECT count(*) FROM job_applications

-- name: CountRounds
SELECT count(*) FROM interview_rounds

-- name: CountLeads
SELECT count(*) FROM leads

-- name: IntegrityCheck
PRAGMA integrity_check

-- name: SchemaVersion
SELECT COALESCE(MAX(version_id), 0) FROM goose_db_version
