-- The whole lists of rounds and of leads are read in the order of these
-- indexes (with the rowid as the last key), so SQLite walks the index
-- instead of sorting every row in a temporary B-tree. The rounds' index also
-- serves the rounds of one application and the cascade when an application
-- is deleted. Applications get none: their applied dates do not follow the
-- rowid, and walking such an index reads the table in random order, which
-- costs more than the sort.

-- +korvalo Up
CREATE INDEX interview_rounds_by_application ON interview_rounds (job_application_id);
CREATE INDEX leads_by_created_at ON leads (created_at);

-- +korvalo Down
DROP INDEX leads_by_created_at;
DROP INDEX interview_rounds_by_application;
