-- A run's place is the count of the entries above it on its board. The boards' indexes end with
-- the id (which settles equal pays and finishes) and then the columns of their own condition:
-- SQLite counts from an index alone only when it holds every column the count names, so no
-- entry above is looked up in the table.
DROP INDEX runs_alltime;
DROP INDEX runs_daily;
DROP INDEX runs_replays;
CREATE INDEX runs_alltime ON runs (pay DESC, finished_at DESC, id, state, live, uploaded)
    WHERE state = 'finished' AND live = TRUE AND uploaded = FALSE;
CREATE INDEX runs_daily ON runs (day, pay DESC, finished_at DESC, id, state, live, daily)
    WHERE state = 'finished' AND live = TRUE AND daily = TRUE;
CREATE INDEX runs_replays ON runs (pay DESC, finished_at DESC, id, state, uploaded)
    WHERE state = 'finished' AND uploaded = TRUE;
