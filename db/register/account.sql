-- Account register: one row per account set of this server. Safe to run again
-- on a register that already has the table.
--
-- Names are citext, so that "Demo" and "demo" are the same account or
-- database name. Flags the programs store as 0/1 are integers; the options
-- that are plain switches are booleans. Every column has a value (defaults
-- give a newly registered set the standard options), except the data folder
-- and the organisation code, which are filled in later.
create extension if not exists citext;
GO
create table if not exists AccountInfo (
    AccountNo        integer primary key,
    AccountName      citext not null,
    DBName           citext not null,
    SqlPath          citext,
    VersionFlag      integer not null default 10,
    PosFlag          integer not null default 0 check (PosFlag in (0, 1)),
    UseOA            boolean not null default false,
    OrgDptNo         citext,
    HideFlag         integer not null default 0 check (HideFlag in (0, 1)),
    Statues          integer not null default 0,
    StorageCountType integer not null default 0 check (StorageCountType between 0 and 3),
    GetBillType      integer not null default 1 check (GetBillType in (0, 1)),
    OrderNoLength    integer not null default 4 check (OrderNoLength between 1 and 10),
    MinusStorage     boolean not null default false,
    UnderCostSale    boolean not null default false,
    PrintPrivew      boolean not null default true,
    DayAlarm         boolean not null default false,
    BirthAlarm       boolean not null default false,
    AlarmBeforeDay   integer not null default 0 check (AlarmBeforeDay >= 0),
    SGetPriceType    integer not null default 0 check (SGetPriceType between 0 and 3),
    BuyPriceType     integer not null default 0 check (BuyPriceType between 0 and 3),
    CPriceX          numeric(9,4) not null default 1,
    CPriceY          numeric(9,4) not null default 1,
    constraint AccountInfo_AccountName_key unique (AccountName),
    constraint AccountInfo_DBName_key unique (DBName)
);
GO
-- The point-of-sale program works in the one account set with PosFlag 1.
create unique index if not exists AccountInfo_OnePos on AccountInfo (PosFlag) where PosFlag = 1;
GO
