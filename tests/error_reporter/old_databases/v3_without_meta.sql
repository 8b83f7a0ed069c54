-- An older reporter database without a meta table.
CREATE TABLE report_events (id INTEGER PRIMARY KEY AUTOINCREMENT, event_id TEXT NOT NULL UNIQUE);
PRAGMA user_version = 3;
