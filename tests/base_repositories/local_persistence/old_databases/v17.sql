-- A database at version 17: the ticket and task tables of step 16, client
-- conversations under a company, and an outbox without its later columns.
.read v13_tables.sql
DROP TABLE cached_notes;
CREATE TABLE IF NOT EXISTS "cached_notes" ("note_id" TEXT NOT NULL, "company_id" TEXT NOT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, "raw_json" TEXT NOT NULL, "cached_at" INTEGER NOT NULL, PRIMARY KEY ("note_id", "company_id"));
CREATE INDEX IF NOT EXISTS idx_cached_notes_company_created ON cached_notes (company_id, created_at);
CREATE INDEX IF NOT EXISTS idx_cached_notes_company_updated ON cached_notes (company_id, updated_at);
DROP TABLE cached_meeting_minutes;
CREATE TABLE IF NOT EXISTS "cached_meeting_minutes" ("minute_id" TEXT NOT NULL, "company_id" TEXT NOT NULL, "meeting_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, "raw_json" TEXT NOT NULL, "cached_at" INTEGER NOT NULL, PRIMARY KEY ("minute_id", "company_id"));
CREATE INDEX IF NOT EXISTS idx_cached_meeting_minutes_company_meeting_at ON cached_meeting_minutes (company_id, meeting_at);
CREATE INDEX IF NOT EXISTS idx_cached_meeting_minutes_company_updated_at ON cached_meeting_minutes (company_id, updated_at);
CREATE TABLE IF NOT EXISTS cached_tickets (id TEXT NOT NULL, company_id TEXT NOT NULL, context TEXT NOT NULL, position INTEGER NOT NULL, raw_json TEXT NOT NULL, cached_at INTEGER NOT NULL, PRIMARY KEY (id));
CREATE TABLE IF NOT EXISTS cached_tasks (id TEXT NOT NULL, company_id TEXT NOT NULL, context TEXT NOT NULL, position INTEGER NOT NULL, raw_json TEXT NOT NULL, cached_at INTEGER NOT NULL, PRIMARY KEY (id));
CREATE INDEX IF NOT EXISTS idx_cached_tickets_scope_position ON cached_tickets (company_id, context, position);
CREATE INDEX IF NOT EXISTS idx_cached_tasks_scope_position ON cached_tasks (company_id, context, position);
CREATE TABLE IF NOT EXISTS "transcript_drafts" ("id" TEXT NOT NULL, "event_id" TEXT NOT NULL, "meeting_minute_id" TEXT NOT NULL, "transcript" TEXT NOT NULL, "recording_seconds" INTEGER NOT NULL, "audio_path" TEXT NOT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));
INSERT INTO cached_conversations VALUES ('conv-client-old', 'c1', 'client', 'slug-1', 1700000000, '{}', 1700000000);
INSERT INTO cached_conversations VALUES ('conv-client', '', 'client', 'slug-2', 1700000000, '{}', 1700000000);
INSERT INTO cached_conversations VALUES ('conv-chat', 'c1', 'chat', 'slug-3', 1700000000, '{}', 1700000000);
INSERT INTO pending_messages VALUES ('temp_1', 'slug-3', 'hello', NULL, NULL, NULL, 1700000000);
INSERT INTO cached_tickets VALUES ('t1', 'c1', 'mine', 0, '{}', 1700000000);
INSERT INTO transcript_drafts VALUES ('d1', 'e1', '', 'draft text', 42, '', 1700000000, 1700000000);
PRAGMA user_version = 17;
