-- A database as version 3 left it: the file cache index and the downloaded attachments.
CREATE TABLE IF NOT EXISTS "cache_entries" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "cache_key" TEXT NOT NULL UNIQUE, "cache_value" TEXT NOT NULL, "size_bytes" INTEGER NOT NULL, "cached_at" INTEGER NOT NULL, "last_accessed" INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS idx_cache_entries_last_accessed ON cache_entries (last_accessed);
CREATE TABLE IF NOT EXISTS "downloaded_attachments" ("attachment_id" TEXT NOT NULL, "file_path" TEXT NOT NULL, "downloaded_at" INTEGER NOT NULL, PRIMARY KEY ("attachment_id"));
INSERT INTO cache_entries (cache_key, cache_value, size_bytes, cached_at, last_accessed) VALUES ('https://cdn.example/a.png', '/cache/a.png', 120, 1700000000, 1700000100);
INSERT INTO downloaded_attachments VALUES ('att-1', '/downloads/report.pdf', 1700000200);
PRAGMA user_version = 3;
