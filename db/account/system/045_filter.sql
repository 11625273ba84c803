-- Advanced filter of list, bill-list and query windows.

-- The fields a window's advanced search offers, per module (the window's
-- name). FieldsName is the column or SQL expression to compare, written as in
-- the module's SQL text (with its table alias); it is program data and the
-- only part of a row that reaches the SQL text. CFieldName is the caption the
-- operator sees. DataType: 1 text, 2 number, 3 date range, 4 category code
-- (prefix), 5 code compared as text, 6 code compared as number. TypeValue
-- says how the value is entered (1 free text, 2 two dates, 10-19 pickers,
-- 20-26 type trees, 31-36 lists). DemandFlag 1: every search must have a
-- condition on this field. The fields are offered in FConditionID order.
create table XTFCondition (
    FConditionID integer generated always as identity primary key,
    ModuleNo     citext not null,
    FieldsName   citext not null,
    CFieldName   citext,
    DataType     integer not null default 1 check (DataType between 1 and 6),
    TypeValue    integer not null default 1,
    DemandFlag   integer default 0 check (DemandFlag in (0, 1))
);
GO
create unique index XTFCondition_Field on XTFCondition (ModuleNo, FieldsName);
GO

-- The layout of the condition rows a window builds in its search dialog. The
-- table holds no rows: windows open it with a condition that is never true
-- to get an empty data set of this layout, and keep their rows in memory.
-- Operator is the comparison's stored key, OperatorC its caption; AndOr is
-- "And" or "Or" (empty means "And"); CValue1 is the value compared (the first
-- date of a range), CValue2 the second date, CValue the value shown.
create table XTFilterTemp (
    FieldsName citext,
    CFieldName citext,
    DataType   integer,
    TypeValue  integer,
    Operator   citext,
    OperatorC  citext,
    AndOr      citext,
    CValue1    citext,
    CValue2    citext,
    CValue     citext
);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('XTFCondition', 0, 0, 1),
    ('XTFilterTemp', 0, 0, 1);
GO
