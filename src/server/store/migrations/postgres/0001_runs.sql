-- Every run the server started or took as an upload, from its start to its end. A run is never
-- deleted: an operator's removal marks it, so its replay and its history stay for a look.
CREATE TABLE runs (
    id TEXT PRIMARY KEY,
    token_hash TEXT NOT NULL,
    seed BIGINT NOT NULL CHECK (seed BETWEEN 0 AND 4294967295),
    daily BOOLEAN NOT NULL,
    day TEXT NOT NULL,
    listed BOOLEAN NOT NULL,
    uploaded BOOLEAN NOT NULL,
    game_version TEXT NOT NULL,
    state TEXT NOT NULL CHECK (state IN ('open', 'finished', 'abandoned', 'removed')),
    pay INTEGER NOT NULL DEFAULT 0,
    live BOOLEAN NOT NULL DEFAULT FALSE,
    pace_note TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    named BOOLEAN NOT NULL DEFAULT FALSE,
    answers BYTEA,
    -- Set when the run finishes, so it is unique among finished runs: the same seed and answers
    -- handed in twice are one result.
    answers_hash TEXT UNIQUE,
    started_at BIGINT NOT NULL,
    finished_at BIGINT
);

-- The boards, each read best pay first and of equal pays the later finish first.
CREATE INDEX runs_alltime ON runs (pay DESC, finished_at DESC)
    WHERE state = 'finished' AND live = TRUE AND uploaded = FALSE;
CREATE INDEX runs_daily ON runs (day, pay DESC, finished_at DESC)
    WHERE state = 'finished' AND live = TRUE AND daily = TRUE;
CREATE INDEX runs_replays ON runs (pay DESC, finished_at DESC)
    WHERE state = 'finished' AND uploaded = TRUE;
CREATE INDEX runs_open ON runs (started_at) WHERE state = 'open';
CREATE INDEX runs_name ON runs (name) WHERE name <> '';

-- The day's seed, drawn by whichever instance is asked first and kept for everyone.
CREATE TABLE daily_seeds (
    day TEXT PRIMARY KEY,
    seed BIGINT NOT NULL CHECK (seed BETWEEN 0 AND 4294967295)
);
