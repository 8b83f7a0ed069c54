-- A reporter database written by a newer schema.
CREATE TABLE report_meta (singleton INTEGER PRIMARY KEY, schema_version INTEGER NOT NULL, install_id TEXT NOT NULL, app_session_id TEXT NOT NULL, extra TEXT);
INSERT INTO report_meta VALUES (1, 6, '66666666-2222-4333-8444-555555555555', 'newer-session', 'x');
CREATE TABLE report_tags (id INTEGER PRIMARY KEY, event_id TEXT, key TEXT, value TEXT);
INSERT INTO report_tags (event_id, key, value) VALUES ('e', 'k', 'v');
PRAGMA user_version = 6;
