-- Dictionary rows of the bill report, the two mobile summaries (over the
-- stock bill summaries' keys, shared with the stock document queries), the
-- other-expense and other-income bill queries and the expenses and incomes by
-- item. Each text selects from a subquery named a, so conditions name result
-- columns; the by-item summaries group after the condition, which applies to
-- their lines.

-- Every bill of every document type, named by the bill-type names the bill
-- report opens its document windows by.
create view V_JXCAllOrder as
select b.OrderNo, b.OrderDate, ('Purchase Order')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from JHOrder b
union all
select b.OrderNo, b.OrderDate, ('Purchase Return Order')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from JHReOrder b
union all
select b.OrderNo, b.OrderDate, (case when b.InOutTypeNo = 2 then 'Purchase return out-warehouse' else 'Purchase receiving in-warehouse' end)::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CKJHCheck b
union all
select b.OrderNo, b.OrderDate, ('Purchase Expense Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from JHExpense b
union all
select b.OrderNo, b.OrderDate, ('Payment Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from JHPay b
union all
select b.OrderNo, b.OrderDate, ('Sales Order')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from XSOrder b
union all
select b.OrderNo, b.OrderDate, ('Sales Return Order')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from XSReOrder b
union all
select b.OrderNo, b.OrderDate, (case when b.InOutTypeNo = 2 then 'Sales return in-warehouse' else 'Sales deliver out-warehouse' end)::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CKXSCheck b
union all
select b.OrderNo, b.OrderDate, ('Sales Expense Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from XSExpense b
union all
select b.OrderNo, b.OrderDate, ('Gathering Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from XSReceive b
union all
select b.OrderNo, b.OrderDate, ('Input Beginning Stock')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CKInitStore b
union all
select b.OrderNo, b.OrderDate, ('Warehouse Allocation Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CKMove b
union all
select b.OrderNo, b.OrderDate, ('Other In-and-Out Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CKOtherInOut b
union all
select b.OrderNo, b.OrderDate, ('Assembling Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CKCombine b
union all
select b.OrderNo, b.OrderDate, ('Teardown Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CKDepart b
union all
select b.OrderNo, b.OrderDate, ('Taken-material Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from SCTakeMaterial b
union all
select b.OrderNo, b.OrderDate, ('Returned-material  Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from SCReturnMaterial b
union all
select b.OrderNo, b.OrderDate, ('Abandon Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CKLose b
union all
select b.OrderNo, b.OrderDate, ('Cehck Bill(first method)')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CKCheck b
union all
select b.OrderNo, b.OrderDate, ('Check Bill(second method)')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CKWholeCheck b
union all
select b.OrderNo, b.OrderDate, ('Input Quantity Bill( sencond method)')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CKSaveCheck b
union all
select b.OrderNo, b.OrderDate, ('Other-Expense Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CWExpense b
union all
select b.OrderNo, b.OrderDate, ('Other-Income Bill')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CWInCome b
union all
select b.OrderNo, b.OrderDate, ('Saving && Drawing')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from CWBank b
union all
select b.OrderNo, b.OrderDate, ('主生产计划单')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from SCMPlan b
union all
select b.OrderNo, b.OrderDate, ('生产单')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from SCManuOrder b
union all
select b.OrderNo, b.OrderDate, ('生产验收入库单')::citext as OrderType, b.Operator, b.CheckFlag, b.CheckMan, b.Memo from SCInStoreOrder b;
GO

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLQryAllOrderMsg', 'Bill report', 'Report',
     'select OrderNo, OrderDate, OrderType, Operator, CheckMan, Memo from (select OrderNo, OrderDate, OrderType, Operator, CheckFlag, CheckMan, Memo from V_JXCAllOrder) a where %s',
     true),
    ('SQLQryCKXSCheckTotal', 'Sales bill summary', 'Report',
     'select OrderNo, OrderDate, ClientCode, ClientName, StoreName, Quantity, SaleAmount, CKAmount, TaxAmount, Amount, Operator, Memo from (select a.OrderNo, a.OrderDate, k.ClientCode, k.ClientName, t.StoreName, coalesce(l.Quantity, 0) as Quantity, coalesce(l.SaleAmount, 0) as SaleAmount, coalesce(a.CKAmount, 0) as CKAmount, coalesce(l.TaxAmount, 0) as TaxAmount, a.Amount, a.Operator, a.Memo from CKXSCheck a left join JBClient k on k.ClientNo = a.ClientNo left join JBStore t on t.StoreNo = a.StoreNo left join (select d.OrderNo, sum(d.Quantity) as Quantity, sum(d.SaleAmount) as SaleAmount, sum(d.TaxAmount) as TaxAmount from CKXSCheckDetail d group by d.OrderNo) l on l.OrderNo = a.OrderNo) a where %s',
     true),
    ('SQLQryCKJHCheckTotal', 'Purchase bill summary', 'Report',
     'select OrderNo, OrderDate, SupplierCode, SupplierName, StoreName, Quantity, BuyAmount, TaxAmount, Amount, Operator, Memo from (select a.OrderNo, a.OrderDate, s.SupplierCode, s.SupplierName, t.StoreName, coalesce(l.Quantity, 0) as Quantity, coalesce(l.BuyAmount, 0) as BuyAmount, coalesce(l.TaxAmount, 0) as TaxAmount, a.Amount, a.Operator, a.Memo from CKJHCheck a left join JBSupplier s on s.SupplierNo = a.SupplierNo left join JBStore t on t.StoreNo = a.StoreNo left join (select d.OrderNo, sum(d.Quantity) as Quantity, sum(d.BuyAmount) as BuyAmount, sum(d.TaxAmount) as TaxAmount from CKJHCheckDetail d group by d.OrderNo) l on l.OrderNo = a.OrderNo) a where %s',
     true),
    ('SQLQryCWExpenseTotal', 'Other-expense bill summary', 'Report',
     'select OrderNo, OrderDate, AccSubjectName, Amount, Operator, Memo from (select a.OrderNo, a.OrderDate, c.AccSubjectName, a.Amount, a.Operator, a.CheckFlag, a.Memo from CWExpense a left join JBAccountDetail c on c.AccSubjectNo = a.RePayType) a where %s',
     true),
    ('SQLQryCWExpenseDetail', 'Other-expense bill list', 'Report',
     'select OrderNo, OrderDate, SerialNo, AccSubjectName, ExpenseCode, ExpenseName, Amount, Memo from (select a.OrderNo, a.OrderDate, c.AccSubjectName, d.SerialNo, e.ExpenseCode, e.ExpenseName, d.Amount, d.Memo from CWExpense a join CWExpenseDetail d on d.OrderNo = a.OrderNo left join JBExpense e on e.ExpenseNo = d.ExpenseNo left join JBAccountDetail c on c.AccSubjectNo = a.RePayType) a where %s',
     true),
    ('SQLQryCWInComeTotal', 'Other-income bill summary', 'Report',
     'select OrderNo, OrderDate, AccSubjectName, Amount, Operator, Memo from (select a.OrderNo, a.OrderDate, c.AccSubjectName, a.Amount, a.Operator, a.CheckFlag, a.Memo from CWInCome a left join JBAccountDetail c on c.AccSubjectNo = a.RePayType) a where %s',
     true),
    ('SQLQryCWInComeDetail', 'Other-income bill list', 'Report',
     'select OrderNo, OrderDate, SerialNo, AccSubjectName, ExpenseCode, ExpenseName, Amount, Memo from (select a.OrderNo, a.OrderDate, c.AccSubjectName, d.SerialNo, e.ExpenseCode, e.ExpenseName, d.Amount, d.Memo from CWInCome a join CWInComeDetail d on d.OrderNo = a.OrderNo left join JBExpense e on e.ExpenseNo = d.ExpenseNo left join JBAccountDetail c on c.AccSubjectNo = a.RePayType) a where %s',
     true),
    ('SQLExpenseTotal', 'Expense summary', 'Report',
     'select ExpenseCode, ExpenseName, sum(Amount) as Amount from (select a.OrderNo, d.SerialNo, a.OrderDate, e.ExpenseCode, e.ExpenseName, em.EmployeeName, dp.DepartmentName, d.Amount, d.Memo from CWExpense a join CWExpenseDetail d on d.OrderNo = a.OrderNo left join JBExpense e on e.ExpenseNo = d.ExpenseNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo where a.CheckFlag = 1 union all select a.OrderNo, d.SerialNo, a.OrderDate, e.ExpenseCode, e.ExpenseName, em.EmployeeName, dp.DepartmentName, d.Amount, d.Memo from JHExpense a join JHExpenseDetail d on d.OrderNo = a.OrderNo left join JBExpense e on e.ExpenseNo = d.ExpenseNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo where a.CheckFlag = 1 union all select a.OrderNo, d.SerialNo, a.OrderDate, e.ExpenseCode, e.ExpenseName, em.EmployeeName, dp.DepartmentName, d.Amount, d.Memo from XSExpense a join XSExpenseDetail d on d.OrderNo = a.OrderNo left join JBExpense e on e.ExpenseNo = d.ExpenseNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo where a.CheckFlag = 1) a where %s group by ExpenseCode, ExpenseName',
     true),
    ('SQLExpenseDetail', 'Expense list', 'Report',
     'select OrderNo, SerialNo, OrderDate, ExpenseCode, ExpenseName, EmployeeName, DepartmentName, Amount, Memo from (select a.OrderNo, d.SerialNo, a.OrderDate, e.ExpenseCode, e.ExpenseName, em.EmployeeName, dp.DepartmentName, d.Amount, d.Memo from CWExpense a join CWExpenseDetail d on d.OrderNo = a.OrderNo left join JBExpense e on e.ExpenseNo = d.ExpenseNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo where a.CheckFlag = 1 union all select a.OrderNo, d.SerialNo, a.OrderDate, e.ExpenseCode, e.ExpenseName, em.EmployeeName, dp.DepartmentName, d.Amount, d.Memo from JHExpense a join JHExpenseDetail d on d.OrderNo = a.OrderNo left join JBExpense e on e.ExpenseNo = d.ExpenseNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo where a.CheckFlag = 1 union all select a.OrderNo, d.SerialNo, a.OrderDate, e.ExpenseCode, e.ExpenseName, em.EmployeeName, dp.DepartmentName, d.Amount, d.Memo from XSExpense a join XSExpenseDetail d on d.OrderNo = a.OrderNo left join JBExpense e on e.ExpenseNo = d.ExpenseNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo where a.CheckFlag = 1) a where %s',
     true),
    ('SQLCWIncomeTotal', 'Other-income summary', 'Report',
     'select ExpenseCode, ExpenseName, sum(Amount) as Amount from (select a.OrderNo, d.SerialNo, a.OrderDate, e.ExpenseCode, e.ExpenseName, em.EmployeeName, dp.DepartmentName, d.Amount, d.Memo from CWInCome a join CWInComeDetail d on d.OrderNo = a.OrderNo left join JBExpense e on e.ExpenseNo = d.ExpenseNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo where a.CheckFlag = 1) a where %s group by ExpenseCode, ExpenseName',
     true),
    ('SQLIncomeDetail', 'Other-income list', 'Report',
     'select OrderNo, SerialNo, OrderDate, ExpenseCode, ExpenseName, EmployeeName, DepartmentName, Amount, Memo from (select a.OrderNo, d.SerialNo, a.OrderDate, e.ExpenseCode, e.ExpenseName, em.EmployeeName, dp.DepartmentName, d.Amount, d.Memo from CWInCome a join CWInComeDetail d on d.OrderNo = a.OrderNo left join JBExpense e on e.ExpenseNo = d.ExpenseNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo where a.CheckFlag = 1) a where %s',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLQryAllOrderMsg', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryAllOrderMsg', 2, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryAllOrderMsg', 3, 'OrderType', 'Bill Type', 170, true, true, false, false, 170, true, 'Bill Type'),
    ('SQLQryAllOrderMsg', 4, 'Operator', 'Operator', 100, true, true, false, false, 100, true, 'Operator'),
    ('SQLQryAllOrderMsg', 5, 'CheckMan', 'Audited by', 100, true, true, false, false, 100, true, 'Audited by'),
    ('SQLQryAllOrderMsg', 6, 'Memo', 'Memo', 140, true, true, false, false, 140, true, 'Memo'),
    ('SQLQryCKXSCheckTotal', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryCKXSCheckTotal', 2, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryCKXSCheckTotal', 3, 'ClientCode', 'Client Code', 110, true, true, false, false, 110, true, 'Client Code'),
    ('SQLQryCKXSCheckTotal', 4, 'ClientName', 'Client', 140, true, true, false, false, 140, true, 'Client'),
    ('SQLQryCKXSCheckTotal', 5, 'StoreName', 'Warehouse', 120, true, true, false, false, 120, true, 'Warehouse'),
    ('SQLQryCKXSCheckTotal', 6, 'Quantity', 'Quantity', 100, true, true, false, false, 100, true, 'Quantity'),
    ('SQLQryCKXSCheckTotal', 7, 'SaleAmount', 'Amount before tax', 160, true, true, false, false, 160, true, 'Amount before tax'),
    ('SQLQryCKXSCheckTotal', 8, 'CKAmount', 'Cost', 100, true, true, false, false, 100, true, 'Cost'),
    ('SQLQryCKXSCheckTotal', 9, 'TaxAmount', 'Tax', 80, true, true, false, false, 80, true, 'Tax'),
    ('SQLQryCKXSCheckTotal', 10, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLQryCKXSCheckTotal', 11, 'Operator', 'Operator', 100, true, true, false, false, 100, true, 'Operator'),
    ('SQLQryCKXSCheckTotal', 12, 'Memo', 'Memo', 140, true, true, false, false, 140, true, 'Memo'),
    ('SQLQryCKJHCheckTotal', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryCKJHCheckTotal', 2, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryCKJHCheckTotal', 3, 'SupplierCode', 'Supplier Code', 130, true, true, false, false, 130, true, 'Supplier Code'),
    ('SQLQryCKJHCheckTotal', 4, 'SupplierName', 'Supplier', 140, true, true, false, false, 140, true, 'Supplier'),
    ('SQLQryCKJHCheckTotal', 5, 'StoreName', 'Warehouse', 120, true, true, false, false, 120, true, 'Warehouse'),
    ('SQLQryCKJHCheckTotal', 6, 'Quantity', 'Quantity', 100, true, true, false, false, 100, true, 'Quantity'),
    ('SQLQryCKJHCheckTotal', 7, 'BuyAmount', 'Amount before tax', 160, true, true, false, false, 160, true, 'Amount before tax'),
    ('SQLQryCKJHCheckTotal', 8, 'TaxAmount', 'Tax', 80, true, true, false, false, 80, true, 'Tax'),
    ('SQLQryCKJHCheckTotal', 9, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLQryCKJHCheckTotal', 10, 'Operator', 'Operator', 100, true, true, false, false, 100, true, 'Operator'),
    ('SQLQryCKJHCheckTotal', 11, 'Memo', 'Memo', 140, true, true, false, false, 140, true, 'Memo'),
    ('SQLQryCWExpenseTotal', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryCWExpenseTotal', 2, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryCWExpenseTotal', 3, 'AccSubjectName', 'Account', 140, true, true, false, false, 140, true, 'Account'),
    ('SQLQryCWExpenseTotal', 4, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLQryCWExpenseTotal', 5, 'Operator', 'Operator', 100, true, true, false, false, 100, true, 'Operator'),
    ('SQLQryCWExpenseTotal', 6, 'Memo', 'Memo', 140, true, true, false, false, 140, true, 'Memo'),
    ('SQLQryCWExpenseDetail', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryCWExpenseDetail', 2, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryCWExpenseDetail', 3, 'SerialNo', 'Line', 60, true, true, false, false, 60, true, 'Line'),
    ('SQLQryCWExpenseDetail', 4, 'AccSubjectName', 'Account', 140, true, true, false, false, 140, true, 'Account'),
    ('SQLQryCWExpenseDetail', 5, 'ExpenseCode', 'Item Code', 110, true, true, false, false, 110, true, 'Item Code'),
    ('SQLQryCWExpenseDetail', 6, 'ExpenseName', 'Expense Name', 140, true, true, false, false, 140, true, 'Expense Name'),
    ('SQLQryCWExpenseDetail', 7, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLQryCWExpenseDetail', 8, 'Memo', 'Memo', 140, true, true, false, false, 140, true, 'Memo'),
    ('SQLQryCWInComeTotal', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryCWInComeTotal', 2, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryCWInComeTotal', 3, 'AccSubjectName', 'Account', 140, true, true, false, false, 140, true, 'Account'),
    ('SQLQryCWInComeTotal', 4, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLQryCWInComeTotal', 5, 'Operator', 'Operator', 100, true, true, false, false, 100, true, 'Operator'),
    ('SQLQryCWInComeTotal', 6, 'Memo', 'Memo', 140, true, true, false, false, 140, true, 'Memo'),
    ('SQLQryCWInComeDetail', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryCWInComeDetail', 2, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryCWInComeDetail', 3, 'SerialNo', 'Line', 60, true, true, false, false, 60, true, 'Line'),
    ('SQLQryCWInComeDetail', 4, 'AccSubjectName', 'Account', 140, true, true, false, false, 140, true, 'Account'),
    ('SQLQryCWInComeDetail', 5, 'ExpenseCode', 'Item Code', 110, true, true, false, false, 110, true, 'Item Code'),
    ('SQLQryCWInComeDetail', 6, 'ExpenseName', 'Expense Name', 140, true, true, false, false, 140, true, 'Expense Name'),
    ('SQLQryCWInComeDetail', 7, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLQryCWInComeDetail', 8, 'Memo', 'Memo', 140, true, true, false, false, 140, true, 'Memo'),
    ('SQLExpenseTotal', 1, 'ExpenseCode', 'Item Code', 110, true, true, false, true, 110, true, 'Item Code'),
    ('SQLExpenseTotal', 2, 'ExpenseName', 'Expense Name', 140, true, true, false, false, 140, true, 'Expense Name'),
    ('SQLExpenseTotal', 3, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLExpenseDetail', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLExpenseDetail', 2, 'SerialNo', 'Line', 60, true, true, false, false, 60, true, 'Line'),
    ('SQLExpenseDetail', 3, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLExpenseDetail', 4, 'ExpenseCode', 'Item Code', 110, true, true, false, false, 110, true, 'Item Code'),
    ('SQLExpenseDetail', 5, 'ExpenseName', 'Expense Name', 140, true, true, false, false, 140, true, 'Expense Name'),
    ('SQLExpenseDetail', 6, 'EmployeeName', 'Seller', 100, true, true, false, false, 100, true, 'Seller'),
    ('SQLExpenseDetail', 7, 'DepartmentName', 'Department', 120, true, true, false, false, 120, true, 'Department'),
    ('SQLExpenseDetail', 8, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLExpenseDetail', 9, 'Memo', 'Memo', 140, true, true, false, false, 140, true, 'Memo'),
    ('SQLCWIncomeTotal', 1, 'ExpenseCode', 'Item Code', 110, true, true, false, true, 110, true, 'Item Code'),
    ('SQLCWIncomeTotal', 2, 'ExpenseName', 'Expense Name', 140, true, true, false, false, 140, true, 'Expense Name'),
    ('SQLCWIncomeTotal', 3, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLIncomeDetail', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLIncomeDetail', 2, 'SerialNo', 'Line', 60, true, true, false, false, 60, true, 'Line'),
    ('SQLIncomeDetail', 3, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLIncomeDetail', 4, 'ExpenseCode', 'Item Code', 110, true, true, false, false, 110, true, 'Item Code'),
    ('SQLIncomeDetail', 5, 'ExpenseName', 'Expense Name', 140, true, true, false, false, 140, true, 'Expense Name'),
    ('SQLIncomeDetail', 6, 'EmployeeName', 'Seller', 100, true, true, false, false, 100, true, 'Seller'),
    ('SQLIncomeDetail', 7, 'DepartmentName', 'Department', 120, true, true, false, false, 120, true, 'Department'),
    ('SQLIncomeDetail', 8, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLIncomeDetail', 9, 'Memo', 'Memo', 140, true, true, false, false, 140, true, 'Memo');
GO

insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmQryAllOrderMsg', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryAllOrderMsg', 'OrderType', 'Bill Type', 1, 1, 0),
    ('frmQryMBSaleTotal', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryMBSaleTotal', 'a.OrderNo', '单据编号', 1, 1, 0),
    ('frmQryMBSaleTotal', 'ClientName', '客户称', 1, 1, 0),
    ('frmQryMBSaleTotal', 'StoreName', '出货仓库名称', 1, 1, 0),
    ('frmMBQryJHTotal', 'SupplierName', '供应商名称', 1, 1, 0),
    ('frmMBQryJHTotal', 'OrderDate', 'Date', 3, 2, 0),
    ('frmMBQryJHTotal', 'a.OrderNo', '单据编号', 1, 1, 0),
    ('frmMBQryJHTotal', 'StoreName', '出货仓库名称', 1, 1, 0),
    ('frmQryCWExpenseTotal', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryCWExpenseTotal', 'OrderNo', 'Bill No.', 1, 1, 0),
    ('frmQryCWExpenseTotal', 'AccSubjectName', 'Payable Acccount', 1, 1, 0),
    ('frmQryCWExpenseDetail', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryCWExpenseDetail', 'a.OrderNo', 'Bill No.', 1, 1, 0),
    ('frmQryCWExpenseDetail', 'AccSubjectName', 'Payable Acccount', 1, 1, 0),
    ('frmQryCWInComeTotal', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryCWInComeTotal', 'AccSubjectName', 'Gathering account', 1, 1, 0),
    ('frmQryCWInComeTotal', 'OrderNo', 'Bill No.', 1, 1, 0),
    ('frmQryCWInComeDetail', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryCWInComeDetail', 'AccSubjectName', 'Gathering account', 1, 1, 0),
    ('frmQryCWInComeDetail', 'a.OrderNo', 'Bill No.', 1, 1, 0),
    ('frmQryExpenseTotal', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryExpenseTotal', 'ExpenseName', 'Expense Name', 1, 1, 0),
    ('frmQryExpenseTotal', 'EmployeeName', 'Seller', 1, 1, 0),
    ('frmQryExpenseTotal', 'DepartmentName', 'Department', 1, 1, 0),
    ('frmQryExpenseDetail', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryExpenseDetail', 'ExpenseName', 'Expense Name', 1, 1, 0),
    ('frmQryExpenseDetail', 'EmployeeName', 'Seller', 1, 1, 0),
    ('frmQryExpenseDetail', 'DepartmentName', 'Department', 1, 1, 0),
    ('frmQryInComeTotal', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryInComeTotal', 'EmployeeName', 'Seller', 1, 1, 0),
    ('frmQryInComeTotal', 'DepartmentName', 'Department', 1, 1, 0),
    ('frmQryInComeTotal', 'ExpenseName', 'Income Name', 1, 1, 0),
    ('frmQryInComeDetail', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryInComeDetail', 'EmployeeName', 'Seller', 1, 1, 0),
    ('frmQryInComeDetail', 'DepartmentName', 'Department', 1, 1, 0),
    ('frmQryInComeDetail', 'ExpenseName', 'Income Name', 1, 1, 0);
GO
