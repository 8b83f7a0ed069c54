-- A reporter database of an older schema: different tables, its own meta row
-- and a table the current schema does not name.
CREATE TABLE report_events (id INTEGER PRIMARY KEY AUTOINCREMENT, event_id TEXT NOT NULL UNIQUE, timestamp INTEGER NOT NULL, payload TEXT);
INSERT INTO report_events (event_id, timestamp, payload) VALUES ('old-event', 1, 'x');
CREATE TABLE report_meta (singleton INTEGER PRIMARY KEY, schema_version INTEGER NOT NULL, install_id TEXT NOT NULL, app_session_id TEXT NOT NULL);
INSERT INTO report_meta VALUES (1, 4, '11111111-2222-4333-8444-555555555555', 'old-session');
CREATE TABLE legacy_notes (note TEXT);
INSERT INTO legacy_notes VALUES ('kept');
PRAGMA user_version = 4;
