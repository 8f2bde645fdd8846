-- A run's place is the count of the entries above it on its board. The boards' indexes end with
-- the id (which settles equal pays and finishes), so the count is read from the index alone,
-- with no entry above looked up in the table.
DROP INDEX runs_alltime;
DROP INDEX runs_daily;
DROP INDEX runs_replays;
CREATE INDEX runs_alltime ON runs (pay DESC, finished_at DESC, id)
    WHERE state = 'finished' AND live = TRUE AND uploaded = FALSE;
CREATE INDEX runs_daily ON runs (day, pay DESC, finished_at DESC, id)
    WHERE state = 'finished' AND live = TRUE AND daily = TRUE;
CREATE INDEX runs_replays ON runs (pay DESC, finished_at DESC, id)
    WHERE state = 'finished' AND uploaded = TRUE;
