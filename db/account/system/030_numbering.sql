-- Document numbering and the company record.

-- One row per bill type (as a rule the header table of the document). Running
-- mode counts in OrderNo; daily mode counts BillLine within the day BillDate.
-- 0 or NULL means no number given out yet. The rows come with the template
-- and its upgrades, so a reset never empties the table.
create table JBBill (
    BillName  citext primary key,
    PreNo     citext,
    OrderNo   integer check (OrderNo >= 0),
    BillLine  integer check (BillLine >= 0),
    BillDate  timestamp,
    BillCount integer
);
GO

-- The bill types of the documents, with the prefixes of their numbers. A
-- number in running mode is the organisation code, the prefix and the
-- counter; in daily mode the prefix, the day and the day's line. The
-- stocktaking-by-count bill is the only type whose prefix holds "PD" (query
-- windows tell it from the whole-warehouse check bill by those letters).
insert into JBBill (BillName, PreNo, OrderNo, BillLine, BillDate, BillCount) values
    ('JHOrder',          'CG', 0, 0, null, 0),
    ('JHReOrder',        'CT', 0, 0, null, 0),
    ('XSOrder',          'XD', 0, 0, null, 0),
    ('XSReOrder',        'XT', 0, 0, null, 0),
    ('CKJHCheck',        'PK', 0, 0, null, 0),
    ('CKXSCheck',        'XJ', 0, 0, null, 0),
    ('JHExpense',        'CY', 0, 0, null, 0),
    ('XSExpens',         'XF', 0, 0, null, 0),
    ('JHPay',            'FK', 0, 0, null, 0),
    ('XSReceive',        'SK', 0, 0, null, 0),
    ('CKInitStore',      'QC', 0, 0, null, 0),
    ('CKMove',           'DB', 0, 0, null, 0),
    ('CKOtherInOut',     'QT', 0, 0, null, 0),
    ('CKCombine',        'ZZ', 0, 0, null, 0),
    ('CKDepart',         'CX', 0, 0, null, 0),
    ('CKLose',           'BS', 0, 0, null, 0),
    ('CKCheck',          'PD', 0, 0, null, 0),
    ('CKWholeCheck',     'QP', 0, 0, null, 0),
    ('CKSaveCheck',      'LR', 0, 0, null, 0),
    ('CKAdjustPc',       'TJ', 0, 0, null, 0),
    ('CWExpense',        'FY', 0, 0, null, 0),
    ('CWInCome',         'SR', 0, 0, null, 0),
    ('CWBank',           'CQ', 0, 0, null, 0),
    ('SCMPlan',          'JH', 0, 0, null, 0),
    ('SCManuOrder',      'SC', 0, 0, null, 0),
    ('SCTakeMaterial',   'LL', 0, 0, null, 0),
    ('SCReturnMaterial', 'TL', 0, 0, null, 0),
    ('SCInStoreOrder',   'RK', 0, 0, null, 0),
    ('MrpCal',           'MR', 0, 0, null, 0);
GO

-- The company. OrganCode is the organisation code (four digits) that prefixes
-- new master-data keys and running document numbers; the register keeps a
-- copy in AccountInfo.OrgDptNo.
create table JBOrgan (
    OrganNO   citext primary key,
    OrganCode citext,
    OrganName citext,
    Telephone citext,
    Fax       citext,
    LegMan    citext,
    Address   citext,
    Email     citext,
    Url       citext,
    Memo      citext
);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('JBBill',  0, 0, 1),
    ('JBOrgan', 1, 0, 0);
GO
