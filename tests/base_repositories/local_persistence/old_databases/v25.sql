-- A database at version 25: the outbox with its send-state columns, and
-- transcript drafts without their user (d1 from version 17, one with text and
-- one with neither text nor audio).
.read v24.sql
ALTER TABLE pending_messages ADD COLUMN "auto_delete_seconds" INTEGER NULL;
ALTER TABLE pending_messages ADD COLUMN "spotlight_upload_ids" TEXT NULL;
ALTER TABLE pending_messages ADD COLUMN "send_state" TEXT NULL;
INSERT INTO transcript_drafts VALUES ('d2', 'e2', 'm2', 'first words', 12, '', 1700000000, 1700000100);
INSERT INTO transcript_drafts VALUES ('d3', 'e3', 'm3', '', 0, '', 1700000000, 1700000200);
PRAGMA user_version = 25;
