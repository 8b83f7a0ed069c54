-- A database at version 13, with rows in the tables that steps 14 and 15 rebuild.
.read v13_tables.sql
INSERT INTO cached_messages VALUES ('m1', 'room-a', 1700000000, NULL, 0, '{"id":"m1"}', 1700000000);
INSERT INTO cached_notes VALUES ('n1', 'c1', 1700000000, 1700000000, '{"id":"n1"}');
INSERT INTO cached_meeting_minutes VALUES ('mm1', 'c1', 1700000000, 1700000000, '{"id":"mm1"}');
INSERT INTO cached_core_memories VALUES ('cm1', 'c1', 'feed', 'released', 'note', 1700000000, 1700000000, '{}', 1700000000);
PRAGMA user_version = 13;
