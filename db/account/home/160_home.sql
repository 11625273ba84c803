-- Personal memos: each operator's dated reminders (Operator is the owner's
-- name; ExcuteFlag 1 once done).
create table FZMemory (
    FZMemoryNo    citext primary key,
    MemoryDate    timestamp,
    ExcutDate     timestamp not null,
    MemoryContent citext,
    ExcuteFlag    integer default 0,
    Operator      citext
);
GO
create index FZMemory_Operator on FZMemory (Operator, ExcutDate);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('FZMemory', 1, 0, 0);
GO

-- The bulletin and memo lists (the texts end in "where %s": the windows
-- append their conditions, the memo list the operator's name, bound).
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLFZAffiche', 'Bulletin Board', 'Other Tools',
     'select a.AfficheNo, a.AfficheDate, a.AfficheMan, a.AfficheSubject, a.AfficheContent from FZAffiche a where %s',
     true),
    ('SQLFZMemory', 'Personal Memorandum', 'Other Tools',
     'select a.FZMemoryNo, a.MemoryDate, a.ExcutDate, a.MemoryContent, a.ExcuteFlag, a.Operator from FZMemory a where %s',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLFZAffiche', 1, 'AfficheNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLFZAffiche', 2, 'AfficheDate', 'Bulletin Date', 140, true, true, false, false, 140, true, 'Bulletin Date'),
    ('SQLFZAffiche', 3, 'AfficheMan', 'Bulletin Person', 110, true, true, false, false, 110, true, 'Bulletin Person'),
    ('SQLFZAffiche', 4, 'AfficheSubject', 'Them', 200, true, true, false, false, 200, true, 'Them'),
    ('SQLFZAffiche', 5, 'AfficheContent', 'Contents', 360, true, true, false, false, 360, true, 'Contents'),
    ('SQLFZMemory', 1, 'FZMemoryNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLFZMemory', 2, 'MemoryDate', 'Input time', 140, true, true, false, false, 140, true, 'Input time'),
    ('SQLFZMemory', 3, 'ExcutDate', 'Execution time', 140, true, true, false, false, 140, true, 'Execution time'),
    ('SQLFZMemory', 4, 'MemoryContent', 'Contents', 360, true, true, false, false, 360, true, 'Contents'),
    ('SQLFZMemory', 5, 'ExcuteFlag', 'Finishied', 70, true, true, false, false, 70, true, 'Finishied'),
    ('SQLFZMemory', 6, 'Operator', 'Operator', 0, true, false, false, false, 0, false, 'Operator');
GO

-- The desktop (frmMainDock) guards no module of its own: every operator
-- sees it, and its money parts are the pseudo-modules SeeMonthMoney and
-- SeeShopMoney.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain, GroupNo) values
    (9160, 'frmAfficheInfo', 'Bulletin Board',      1, 10),
    (9161, 'frmFZMemory',    'Personal Memorandum', 1, 10);
GO

insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmAfficheInfo', 'a.AfficheSubject', 'Them',            1, 1, 0),
    ('frmAfficheInfo', 'a.AfficheMan',     'Bulletin Person', 1, 1, 0),
    ('frmFZMemory',    'a.MemoryContent',  'Contents',        1, 1, 0);
GO
