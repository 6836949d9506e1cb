-- name: CountJobApplicationsByID
SELECT COUNT(*) FROM job_applications
WHERE id = ?;

-- name: CreateInterviewRound
INSERT INTO interview_rounds (job_application_id, round_type, round_date, result, notes)
VALUES (?, ?, ?, ?, ?)
RETURNING id, job_application_id, round_type, round_date, result, notes, created_at;

-- name: ListInterviewRoundsByJobApplication
SELECT id, job_application_id, round_type, round_date, result, notes, created_at
FROM interview_rounds
WHERE job_application_id = ?
ORDER BY round_date IS NULL, round_date ASC, id ASC;

-- name: ListAllInterviewRounds
SELECT id, job_application_id, round_type, round_date, result, notes, created_at
FROM interview_rounds
ORDER BY job_application_id ASC, id ASC;

-- name: UpdateInterviewRound
UPDATE interview_rounds
SET round_type = ?, round_date = ?, result = ?, notes = ?
WHERE id = ?
RETURNING id, job_application_id, round_type, round_date, result, notes, created_at;

-- name: DeleteInterviewRound
DELETE FROM interview_rounds
WHERE id = ?;
