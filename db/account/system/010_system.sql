-- System tables: the table list, the schema version and the SQL dictionary.

-- One row per table of the account set. TType 1 marks base data (a reset may
-- keep it); TLevel orders copying (ascending) and emptying (descending) so
-- that a table is filled after the tables it refers to; SysDefault 1 marks a
-- system table, which a reset never empties and the data copy never copies.
-- TableName is kept exactly as the programs spell it.
create table XTTables (
    TableName  citext primary key,
    TType      integer default 0,
    TLevel     integer default 0 check (TLevel between -3 and 8),
    SysDefault integer default 0 check (SysDefault in (0, 1))
);
GO

-- One row per schema version; the set's version is the largest CurrVersion.
-- A version is a number with at most two decimals (3.05); a whole-number step
-- (3.95 -> 4.01) is a major upgrade, anything smaller a minor one.
create table XTUpgrade (
    UpgradeID    integer primary key,
    CurrVersion  double precision not null,
    UpgradeDate  date,
    TableSQL     citext,
    ProceViewSQL citext,
    Description  citext,
    constraint XTUpgrade_CurrVersion_key unique (CurrVersion)
);
GO

-- SQL dictionary: one SQL template per key (with exactly one %s for the
-- caller's where condition) and the grid columns of that key.
create table XTSqlData (
    DataNo        citext primary key,
    Name          citext,
    DataType      citext,
    DataSql       citext,
    ClientUseFlag boolean default false
);
GO

create table XTSqlField (
    DataNo            citext not null,
    SerialNo          integer not null,
    SqFieldName       citext,
    SqCFieldName      citext,
    FieldWidth        integer,
    ReadFlag          boolean default false,
    VisibleFlag       boolean default true,
    FixFlag           boolean default false,
    KeyFlag           boolean default false,
    ClientWidth       integer,
    ClientVisibleFlag boolean default true,
    CClientName       citext,
    constraint XTSqlField_pkey primary key (DataNo, SerialNo)
);
GO

-- The schema version of this template. Upgrade packages carry larger numbers.
insert into XTUpgrade (UpgradeID, CurrVersion, UpgradeDate, Description)
values (1, 1.00, date '2026-12-17', 'Empty account set');
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('XTTables',   0, 0, 1),
    ('XTUpgrade',  0, 0, 1),
    ('XTSqlData',  0, 0, 1),
    ('XTSqlField', 0, 1, 1);
GO
