-- A database at version 19 whose outbox already gained message_type (an
-- interrupted earlier upgrade) but not upload_ids and attachments_json.
.read v17.sql
DROP TABLE cached_tickets;
DROP TABLE cached_tasks;
DELETE FROM cached_conversations WHERE list_type = 'client' AND company_id <> '';
CREATE TABLE IF NOT EXISTS "audio_waveforms" ("attachment_id" TEXT NOT NULL, "amplitudes" TEXT NOT NULL, "recorded_at" INTEGER NOT NULL, PRIMARY KEY ("attachment_id"));
ALTER TABLE "pending_messages" ADD COLUMN "message_type" TEXT NULL;
UPDATE pending_messages SET message_type = 'image';
INSERT INTO audio_waveforms VALUES ('att-9', '0,12,55,100', 1700000000);
PRAGMA user_version = 19;
