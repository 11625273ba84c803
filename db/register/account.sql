-- Account register: one row per account set of this server.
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
    HideFlag         integer default 0,
    Statues          integer default 0,
    StorageCountType integer default 0,
    GetBillType      integer default 1,
    OrderNoLength    integer default 4,
    MinusStorage     boolean default false,
    UnderCostSale    boolean default false,
    constraint AccountInfo_AccountName_key unique (AccountName),
    constraint AccountInfo_DBName_key unique (DBName)
);
GO
-- At most one account set is the point of sale's.
create unique index if not exists AccountInfo_OnePos on AccountInfo ((1)) where PosFlag = 1;
GO
