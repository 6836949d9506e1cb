-- Each whole list is read in the order of one of these indexes (with the
-- rowid as the last key), so SQLite walks the index instead of sorting every
-- row in a temporary B-tree. The rounds' index also serves the rounds of one
-- application and the cascade when an application is deleted.

-- +korvalo Up
CREATE INDEX job_applications_by_applied_date ON job_applications (applied_date);
CREATE INDEX interview_rounds_by_application ON interview_rounds (job_application_id);
CREATE INDEX leads_by_created_at ON leads (created_at);

-- +korvalo Down
DROP INDEX leads_by_created_at;
DROP INDEX interview_rounds_by_application;
DROP INDEX job_applications_by_applied_date;
