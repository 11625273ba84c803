-- Finance base data: the accounting subjects, the kinds of other warehouse
-- in and out, and what the cash and bank accounts (JBAccountDetail) need of
-- them.

-- Accounting subjects: a category tree like the others (ParentNo '0' at the
-- top level, AutoCode the path of keys). SysFlag 1 marks the subjects the
-- account set is delivered with; the subject window neither changes nor
-- deletes them. The payment accounts belong to the children of "货币资金".
create table JBAccountObj (
    TypeNo   citext primary key,
    TypeCode citext,
    TypeName citext,
    ParentNo citext default '0',
    AutoCode citext,
    Memo     citext,
    SysFlag  integer default 0 check (SysFlag in (0, 1)),
    constraint JBAccountObj_TypeCode_key unique (TypeCode)
);
GO
create index JBAccountObj_AutoCode on JBAccountObj (AutoCode);
create index JBAccountObj_ParentNo on JBAccountObj (ParentNo);
GO

insert into JBAccountObj (TypeNo, TypeCode, TypeName, ParentNo, AutoCode, SysFlag) values
    ('21120001', '101',   '货币资金', '0',        '21120001',         1),
    ('21120015', '10101', '现金',     '21120001', '2112000121120015', 1),
    ('21120016', '10102', '银行存款', '21120001', '2112000121120016', 1),
    ('21120002', '102',   '应收账款', '0',        '21120002',         1),
    ('21120003', '201',   '应付账款', '0',        '21120003',         1);
GO

-- Cash and bank accounts: the type is a subject, the code is unique (a save
-- with a taken code is refused as "The same code exists").
alter table JBAccountDetail
    add constraint JBAccountDetail_TypeNo_fkey foreign key (TypeNo) references JBAccountObj (TypeNo),
    add constraint JBAccountDetail_AccSubjectCode_key unique (AccSubjectCode);
GO

insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, TypeNo, BeginAmount, Amount, SysFlag) values
    ('001', '001', 'Cash ',          '21120015', 0, 0, 1),
    ('002', '002', 'Bank Of China ', '21120016', 0, 0, 1),
    ('003', '003', 'Retail Account', '21120015', 0, 0, 1);
GO

-- Kinds of other warehouse in (InOutFlag 0) and out (1). The key is a plain
-- number, the largest plus one, taken under the table's maximum lock.
create table JBSTInOutType (
    STInOutTypeNo integer primary key,
    Name          citext not null,
    InOutFlag     integer not null check (InOutFlag in (0, 1)),
    SysFlag       integer default 0 check (SysFlag in (0, 1))
);
GO

-- The subjects are copied before the accounts that refer to them.
insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('JBAccountObj',  1, -1, 0),
    ('JBSTInOutType', 1, 0,  0);
GO
