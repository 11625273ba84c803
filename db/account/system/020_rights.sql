-- Operators and rights.

-- Operators. Operators log in by name and are found by code, so both are
-- unique (ignoring case). Password holds a salted slow hash as written by
-- libsodium's crypto_pwhash_str (Argon2id, at most 127 characters); NULL or
-- the empty text means "no password". A hash compares exactly, so the column
-- is not citext, and a check keeps a typed password from being stored as is.
-- DnsName, IP, DBName and DBPSW are the directory rows of a central server
-- that resolves hosted server names; they are not operator data.
create table JBUser (
    UserNo       citext primary key,
    UserCode     citext,
    UserName     citext,
    Password     varchar(128)
                 check (Password is null or Password = '' or Password ~ '^\$argon2(id|i)\$'),
    SystemFlag   integer default 0 check (SystemFlag in (0, 1)),
    StopFlag     integer default 0 check (StopFlag in (0, 1)),
    DepartmentNo citext,
    DnsName      citext,
    IP           citext,
    DBName       citext,
    DBPSW        text,
    constraint JBUser_UserCode_key unique (UserCode),
    constraint JBUser_UserName_key unique (UserName),
    constraint JBUser_DnsName_key unique (DnsName)
);
GO

-- Guarded modules. A module is a window name (ModuleNo); the row with IsMain 1
-- guards the window, so there is at most one such row per name. ModuleId is
-- given by the template and its upgrades (granted rights refer to it).
create table XTModule (
    ModuleId   integer primary key,
    ModuleNo   citext not null,
    ModuleName citext,
    IsMain     integer default 0 check (IsMain in (0, 1))
);
GO
create unique index XTModule_OneMain on XTModule (ModuleNo) where IsMain = 1;
GO

-- Right kinds: the action a right enables (bAdd, bEdit, ...); SysFlag 1 marks
-- the view right of a module.
create table XTSysRight (
    RightTypeNo   integer primary key,
    AsRightName   citext,
    RightTypeName citext,
    SysFlag       integer default 0 check (SysFlag in (0, 1))
);
GO

-- Granted rights: one row per operator, module and right kind. An operator's
-- rights go with the operator, so a later operator given the same number does
-- not inherit them. Modules and right kinds are not referenced by a foreign
-- key: an upgrade replaces those system rows while the grants stay.
create table XTOPRight (
    UserNo      citext not null references JBUser (UserNo) on update cascade on delete cascade,
    ModuleID    integer not null,
    RightTypeNo integer not null,
    constraint XTOPRight_pkey primary key (UserNo, ModuleID, RightTypeNo)
);
GO
create index XTOPRight_Module on XTOPRight (ModuleID);
GO

-- The right kinds. SysFlag 1 marks the view right: without it an operator
-- cannot open the module's window. The next eight enable the guarded actions
-- of a window; bDelete enables the action that deletes a whole bill or row
-- (bDeleteOrder). The last four are finer rights of the document windows,
-- tested one by one: settling the stock, the payment or both from an order,
-- and collating the paid amount.
insert into XTSysRight (RightTypeNo, AsRightName, RightTypeName, SysFlag) values
    (1,  'bView',        'View',                   1),
    (2,  'bAdd',         'Add',                    0),
    (3,  'bEdit',        'Modify',                 0),
    (4,  'bDelete',      'Delete',                 0),
    (5,  'bPrint',       'Print',                  0),
    (6,  'bExcel',       'Export',                 0),
    (7,  'bCheck',       'Audit',                  0),
    (8,  'bRed',         'Reverse',                0),
    (9,  'bUnCheck',     'Anti-audit',             0),
    (10, 'bGoods',       'Settle stock',           0),
    (11, 'bMoney',       'Settle payment',         0),
    (12, 'bGoodsNMoney', 'Settle stock and payment', 0),
    (13, 'bCollate',     'Collate payment',        0);
GO

-- Pseudo-modules: abilities that are no window, granted like a module (any
-- right on them grants the ability). Window modules take the numbers below
-- 9000.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (9001, 'CostPriceView', 'View cost prices',        1),
    (9002, 'SeeShopMoney',  'See the shops'' money',   1),
    (9003, 'SeeMonthMoney', 'See the month''s money',  1);
GO

-- The default operator: system administrator without a password.
insert into JBUser (UserNo, UserCode, UserName, Password, SystemFlag, StopFlag)
values ('001', 'system', 'Administrator', null, 1, 0);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('JBUser',     1, 0, 0),
    ('XTModule',   0, 0, 1),
    ('XTSysRight', 0, 0, 1),
    ('XTOPRight',  0, 1, 0);
GO
