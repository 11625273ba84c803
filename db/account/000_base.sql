-- Extensions every account set needs. Character columns are citext so that
-- comparisons, LIKE, uniqueness and ordering ignore letter case.
create extension if not exists citext;
GO
