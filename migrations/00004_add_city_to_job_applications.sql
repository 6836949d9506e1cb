-- +korvalo Up
ALTER TABLE job_applications ADD COLUMN city TEXT;

-- +korvalo Down
ALTER TABLE job_applications DROP COLUMN city;
