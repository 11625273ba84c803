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
