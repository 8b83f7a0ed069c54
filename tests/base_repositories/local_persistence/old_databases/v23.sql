-- A database at version 23: everything but the pinned-messages table.
.read v20.sql
DROP TABLE message_expiries;
CREATE TABLE IF NOT EXISTS "message_expiries" ("message_id" TEXT NOT NULL, "conversation_slug" TEXT NOT NULL, "window_seconds" INTEGER NOT NULL, "started_at" INTEGER NOT NULL, "is_fired" INTEGER NOT NULL DEFAULT 0 CHECK ("is_fired" IN (0, 1)), PRIMARY KEY ("message_id"));
CREATE INDEX IF NOT EXISTS idx_cached_messages_slug_created_id ON cached_messages (conversation_slug, created_at, message_id);
DROP INDEX IF EXISTS idx_cached_messages_slug_created;
INSERT INTO message_expiries (message_id, conversation_slug, window_seconds, started_at) VALUES ('m2', 'room-a', 30, 1700000000);
INSERT INTO cached_messages VALUES ('m2', 'room-a', 1700000001, 1700000001, 0, '{"id":"m2"}', 1700000001);
PRAGMA user_version = 23;
