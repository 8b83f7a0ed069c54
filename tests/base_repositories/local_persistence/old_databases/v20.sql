-- A database at version 20: clocks in the first message_expiries table and the
-- first message order index.
.read v19.sql
ALTER TABLE "pending_messages" ADD COLUMN "upload_ids" TEXT NULL;
ALTER TABLE "pending_messages" ADD COLUMN "attachments_json" TEXT NULL;
CREATE TABLE IF NOT EXISTS "message_expiries" ("message_id" TEXT NOT NULL, "conversation_slug" TEXT NOT NULL, "window_seconds" INTEGER NOT NULL, "started_at" INTEGER NOT NULL, PRIMARY KEY ("message_id"));
INSERT INTO message_expiries VALUES ('m1', 'room-a', 10, 1700000000);
PRAGMA user_version = 20;
