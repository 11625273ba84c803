-- Dictionary rows of the finance windows: payment accounts, payment methods,
-- expense and income items and the kinds of other warehouse in and out.
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLRePayTypeInfo', 'Payment Account', 'Basic Data',
     'select a.AccSubjectNo, a.AccSubjectCode, a.AccSubjectName, a.BankNo, a.TypeNo, o.TypeName, a.BeginAmount, a.Amount, a.SysFlag, a.DownLogNo from JBAccountDetail a left join JBAccountObj o on o.TypeNo = a.TypeNo where %s',
     true),
    ('SQLBalanceType', 'Payment method', 'Basic Data',
     'select a.AccSubjectNo, a.AccSubjectCode, a.AccSubjectName, o.TypeName, a.SysFlag from JBAccountDetail a left join JBAccountObj o on o.TypeNo = a.TypeNo where %s',
     true),
    ('SQLExpense', 'Expense/Income ', 'Basic Data',
     'select a.ExpenseNo, a.ExpenseCode, a.ExpenseName, a.TypeNo, t.TypeName, t.AutoCode, a.Memo, a.DownLogNo from JBExpense a left join JBExpenseType t on t.TypeNo = a.TypeNo where %s',
     true),
    ('SQLSTInOutType', 'Other in-and-out warehouse types', 'Basic Data',
     'select a.STInOutTypeNo, a.Name, a.InOutFlag, case a.InOutFlag when 0 then ''In-Warehouse Type'' when 1 then ''Out-Warehouse Type'' end as InOutName, a.SysFlag from JBSTInOutType a where %s',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLRePayTypeInfo', 1, 'AccSubjectNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLRePayTypeInfo', 2, 'AccSubjectCode', 'Code', 80, true, true, false, false, 80, true, 'Code'),
    ('SQLRePayTypeInfo', 3, 'AccSubjectName', 'Name', 160, true, true, false, false, 160, true, 'Name'),
    ('SQLRePayTypeInfo', 4, 'BankNo', 'Bank No', 140, true, true, false, false, 140, true, 'Bank No'),
    ('SQLRePayTypeInfo', 5, 'TypeName', 'Type', 100, true, true, false, false, 100, true, 'Type'),
    ('SQLRePayTypeInfo', 6, 'BeginAmount', 'Begining Amount', 130, true, true, false, false, 130, true, 'Begining Amount'),
    ('SQLRePayTypeInfo', 7, 'Amount', 'Balance', 100, true, true, false, false, 100, true, 'Balance'),
    ('SQLRePayTypeInfo', 8, 'TypeNo', 'Type key', 0, true, false, true, false, 0, false, 'Type key'),
    ('SQLRePayTypeInfo', 9, 'SysFlag', 'System', 0, true, false, true, false, 0, false, 'System'),
    ('SQLRePayTypeInfo', 10, 'DownLogNo', 'Change counter', 0, true, false, true, false, 0, false, 'Change counter'),
    ('SQLBalanceType', 1, 'AccSubjectNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLBalanceType', 2, 'AccSubjectCode', 'Code', 80, true, true, false, false, 80, true, 'Code'),
    ('SQLBalanceType', 3, 'AccSubjectName', 'Payment method', 160, true, true, false, false, 160, true, 'Payment method'),
    ('SQLBalanceType', 4, 'TypeName', 'Type', 100, true, true, false, false, 100, true, 'Type'),
    ('SQLBalanceType', 5, 'SysFlag', 'System', 0, true, false, true, false, 0, false, 'System'),
    ('SQLExpense', 1, 'ExpenseNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLExpense', 2, 'ExpenseCode', 'Code', 80, true, true, false, false, 80, true, 'Code'),
    ('SQLExpense', 3, 'ExpenseName', 'Name', 160, true, true, false, false, 160, true, 'Name'),
    ('SQLExpense', 4, 'TypeName', 'Expense/Income Type', 170, true, true, false, false, 170, true, 'Expense/Income Type'),
    ('SQLExpense', 5, 'Memo', 'Memo', 160, true, true, false, false, 160, true, 'Memo'),
    ('SQLExpense', 6, 'TypeNo', 'Type key', 0, true, false, true, false, 0, false, 'Type key'),
    ('SQLExpense', 7, 'AutoCode', 'Type path', 0, true, false, true, false, 0, false, 'Type path'),
    ('SQLExpense', 8, 'DownLogNo', 'Change counter', 0, true, false, true, false, 0, false, 'Change counter'),
    ('SQLSTInOutType', 1, 'STInOutTypeNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLSTInOutType', 2, 'Name', 'Name', 180, true, true, false, false, 180, true, 'Name'),
    ('SQLSTInOutType', 3, 'InOutName', 'In-and-Out Warehouse Type', 210, true, true, false, false, 210, true, 'In-and-Out Warehouse Type'),
    ('SQLSTInOutType', 4, 'InOutFlag', 'Direction', 0, true, false, true, false, 0, false, 'Direction'),
    ('SQLSTInOutType', 5, 'SysFlag', 'System', 0, true, false, true, false, 0, false, 'System');
GO

-- The finance windows as guarded modules.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (2040, 'frmAccountObj',     '会计科目',                          1),
    (2041, 'frmRePayTypeInfo',  'Payment Account',                  1),
    (2042, 'frmBalanceType',    'Payment method',                   1),
    (2043, 'frmExpenseInfo',    'Expense/Income ',                  1),
    (2044, 'frmInOutTypeInFo',  'Other in-and-out warehouse types', 1);
GO

-- The fields the "Search" of the finance lists offers.
insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmRePayTypeInfo', 'a.AccSubjectCode', 'Code',    1, 1, 0),
    ('frmRePayTypeInfo', 'a.AccSubjectName', 'Name',    1, 1, 0),
    ('frmRePayTypeInfo', 'a.BankNo',         'Bank No', 1, 1, 0),
    ('frmExpenseInfo',   'a.ExpenseCode',    'Code',    1, 1, 0),
    ('frmExpenseInfo',   'a.ExpenseName',    'Name',    1, 1, 0),
    ('frmExpenseInfo',   'a.Memo',           'Memo',    1, 1, 0),
    ('frmInOutTypeInFo', 'a.Name',           'Name',    1, 1, 0);
GO
