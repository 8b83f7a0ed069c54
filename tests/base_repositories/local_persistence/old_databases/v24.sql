-- A database at version 24: the outbox without its send-state columns, holding rows.
.read v23.sql
CREATE TABLE IF NOT EXISTS "cached_pinned_messages" ("conversation_slug" TEXT NOT NULL, "raw_json" TEXT NOT NULL, "total" INTEGER NOT NULL, "latest_updated_at" TEXT NULL, "cached_at" INTEGER NOT NULL, PRIMARY KEY ("conversation_slug"));
INSERT INTO cached_pinned_messages VALUES ('room-a', '[]', 0, NULL, 1700000001);
INSERT INTO pending_messages (temp_id, conversation_slug, content, created_at, message_type) VALUES ('temp_a', 'room-a', 'hello', 1700000000, 'text');
INSERT INTO pending_messages (temp_id, conversation_slug, content, created_at, message_type, upload_ids, attachments_json) VALUES ('temp_b', 'room-a', 'photo', 1700000002, 'image', 'u1,u2', '[]');
PRAGMA user_version = 24;
