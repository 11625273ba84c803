-- The purchase and sales expense bills and the purchase payment bill: the
-- view of the bills a payment may settle, their dictionary keys (document
-- header and lines, list dialogs, the unpaid-bill picker) and the windows as
-- guarded modules. Document header texts alias the header table a and select
-- every stored column; list texts wrap their join so the list dialog's
-- conditions (OrderNo, OrderDate, CheckFlag) name one column each.

-- The bills a purchase payment settles, one row each: audited or not,
-- purchase stock bills (TableType 1) and purchase expense bills (TableType 2)
-- with the amount to pay (NeedPayAmount) signed as the bill moved NeedPay,
-- and what was settled so far (RealPayAmount = PayAmount + AdjustAmount). A
-- purchase return is owed by the supplier (negative), as is an expense bill
-- we paid for the supplier; one the supplier paid for us is owed to it
-- (positive) and the company's own fee is owed to nobody. What settled a bill
-- (PayAmount, AdjustAmount) counts in the direction of its amount to pay,
-- whichever sign it was stored with: payment lines and the bill's own payment
-- at audit store a return's settlement negative, a return order that refunds
-- at once and an expense bill settled at once positive. So the open amounts
-- (NeedPayAmount - RealPayAmount) of one supplier add up to what is owed on
-- its bills. The picker, the payment audit and the list of unpaid bills read
-- it, so they agree on what is open.
create view V_JHPayOpenBills as
select u.PDOrderNo, u.ORderDate, u.BillOrderNo, u.CollateType, u.StoreName, u.Operator, u.CheckMan,
       u.CheckDate, u.DepartMentName, u.EmployeeName, u.TableType, u.NeedPayAmount,
       k.Sign * u.PayAmount as PayAmount, k.Sign * u.AdjustAmount as AdjustAmount, k.Sign * u.Settled as RealPayAmount,
       u.SupplierNo, u.SupplierName, u.CheckFlag, u.RedFlag, u.HasRed, u.Memo
  from (
select c.OrderNo as PDOrderNo, c.OrderDate as ORderDate, c.BillOrderNo, c.CollateType, st.StoreName,
       c.Operator, c.CheckMan, c.CheckDate, dp.DepartmentName as DepartMentName, em.EmployeeName,
       1 as TableType,
       (case when c.InOutTypeNo = 2 then -1 else 1 end * c.Amount)::numeric(18,4) as NeedPayAmount,
       c.PayAmount, c.AdjustAmount, coalesce(c.PayAmount, 0) + coalesce(c.AdjustAmount, 0) as Settled,
       c.SupplierNo, s.SupplierName, c.CheckFlag, c.RedFlag, c.HasRed, c.Memo
  from CKJHCheck c
  left join JBSupplier s on s.SupplierNo = c.SupplierNo
  left join JBStore st on st.StoreNo = c.StoreNo
  left join JBDepartMent dp on dp.DepartmentNo = c.DepartmentNo
  left join JBEmployee em on em.EmployeeNo = c.EmployeeNo
union all
select e.OrderNo, e.OrderDate, null::citext, e.CollateType, null::citext,
       e.Operator, e.CheckMan, e.CheckDate, dp.DepartmentName, em.EmployeeName,
       2, case trim(e.ExpenseType::text)
              when 'supplier pay on behalf of us' then e.Amount
              when 'we pay on behalf of supplier' then -e.Amount
              else 0 end::numeric(18,4),
       e.PayAmount, e.AdjustAmount, coalesce(e.PayAmount, 0) + coalesce(e.AdjustAmount, 0),
       e.SupplierNo, s.SupplierName, e.CheckFlag, e.RedFlag, e.HasRed, e.Memo
  from JHExpense e
  left join JBSupplier s on s.SupplierNo = e.SupplierNo
  left join JBDepartMent dp on dp.DepartmentNo = e.DepartmentNo
  left join JBEmployee em on em.EmployeeNo = e.EmployeeNo) u
  cross join lateral (select case when u.NeedPayAmount * u.Settled < 0 then -1 else 1 end as Sign) k;
GO

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLJHExpense', 'Purchase expense bill', 'Bill',
     'select a.*, s.SupplierName, dp.DepartmentName, em.EmployeeName, ac.AccSubjectName as RePayName from JHExpense a left join JBSupplier s on s.SupplierNo = a.SupplierNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBAccountDetail ac on ac.AccSubjectNo = a.RePayType where %s',
     false),
    ('SQLJHExpenseDetail', 'Purchase expense bill lines', 'Bill',
     'select b.*, e.ExpenseCode, e.ExpenseName from JHExpenseDetail b left join JBExpense e on e.ExpenseNo = b.ExpenseNo where %s',
     false),
    ('SQLSelectJHExpense', 'Purchase expense bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.ExpenseType, a.CollateType, a.Amount, a.PayAmount, a.AdjustAmount, s.SupplierName from JHExpense a left join JBSupplier s on s.SupplierNo = a.SupplierNo) l where %s order by OrderNo',
     false),
    ('SQLSelectJHExpenseDetail', 'Purchase expense bill list lines', 'Bill',
     'select b.*, e.ExpenseCode, e.ExpenseName from JHExpenseDetail b left join JBExpense e on e.ExpenseNo = b.ExpenseNo where %s',
     false),
    ('SQLXSExpense', 'Sales expense bill', 'Bill',
     'select a.*, c.ClientName as ClientNAme, dp.DepartmentName, em.EmployeeName, ac.AccSubjectName as RePayName from XSExpense a left join JBClient c on c.ClientNo = a.ClientNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBAccountDetail ac on ac.AccSubjectNo = a.RePayType where %s',
     false),
    ('SQLXSExpenseDetail', 'Sales expense bill lines', 'Bill',
     'select b.*, e.ExpenseCode, e.ExpenseName from XSExpenseDetail b left join JBExpense e on e.ExpenseNo = b.ExpenseNo where %s',
     false),
    ('SQLSelectXSExpense', 'Sales expense bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.ExpenseType, a.CollateType, a.Amount, a.PayAmount, a.AdjustAmount, c.ClientName from XSExpense a left join JBClient c on c.ClientNo = a.ClientNo) l where %s order by OrderNo',
     false),
    ('SQLSelectXSExpenseDetail', 'Sales expense bill list lines', 'Bill',
     'select b.*, e.ExpenseCode, e.ExpenseName from XSExpenseDetail b left join JBExpense e on e.ExpenseNo = b.ExpenseNo where %s',
     false),
    ('SQLJHPay', 'Payment bill', 'Bill',
     'select a.*, s.SupplierName, dp.DepartmentName, em.EmployeeName, ac.AccSubjectName as RePayName from JHPay a left join JBSupplier s on s.SupplierNo = a.SupplierNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBAccountDetail ac on ac.AccSubjectNo = a.RePayType where %s',
     false),
    ('SQLJHPayDetail', 'Payment bill lines', 'Bill',
     'select * from (select b.*, v.ORderDate as PDOrderDate, v.BillOrderNo as PDRelateOrderNo, v.StoreName, v.Operator as PDOperator, v.CheckMan as PDCheckMan, v.CheckDate as PDCheckDate, v.DepartMentName as PDDptNAme, v.EmployeeName as PDEployName, v.NeedPayAmount, v.RealPayAmount from JHPayDetail b left join V_JHPayOpenBills v on v.PDOrderNo = b.PayOrderNo and v.TableType = b.TableType) l where %s order by SerialNo',
     false),
    ('SQLSelectJHPay', 'Payment bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.PayType, a.Amount, a.TAdjustAmount, a.BillOrderNo, s.SupplierName, ac.AccSubjectName as RePayName from JHPay a left join JBSupplier s on s.SupplierNo = a.SupplierNo left join JBAccountDetail ac on ac.AccSubjectNo = a.RePayType) l where %s order by OrderNo',
     false),
    ('SQLSelectJHPayDetail', 'Payment bill list lines', 'Bill',
     'select b.OrderNo, b.SerialNo, b.PayOrderNo, b.TableType, b.NowCollated, b.Adjust, b.Amount, b.Memo from JHPayDetail b where %s',
     false),
    ('SQLSelectPayDetail', 'Unpaid purchase bills', 'Bill',
     'select * from V_JHPayOpenBills where %s order by ORderDate, PDOrderNo',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLJHExpense', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLJHExpense', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLJHExpenseDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLJHExpenseDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLJHExpenseDetail', 3, 'ExpenseNo', 'Expense key', 0, true, false, false, false, 0, false, 'Expense key'),
    ('SQLJHExpenseDetail', 4, 'ExpenseCode', 'Expense Code', 150, false, true, false, false, 150, true, 'Expense Code'),
    ('SQLJHExpenseDetail', 5, 'ExpenseName', 'Expense Name', 210, false, true, false, false, 210, true, 'Expense Name'),
    ('SQLJHExpenseDetail', 6, 'Amount', 'Amount', 120, false, true, false, false, 120, true, 'Amount'),
    ('SQLJHExpenseDetail', 7, 'Memo', 'Memo', 196, false, true, false, false, 196, true, 'Memo'),
    ('SQLSelectJHExpense', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectJHExpense', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectJHExpense', 3, 'SupplierName', 'Supplier', 168, true, true, false, false, 168, true, 'Supplier'),
    ('SQLSelectJHExpense', 4, 'ExpenseType', 'Expense Type', 196, true, true, false, false, 196, true, 'Expense Type'),
    ('SQLSelectJHExpense', 5, 'Amount', 'Amount', 120, true, true, false, false, 120, true, 'Amount'),
    ('SQLSelectJHExpense', 6, 'PayAmount', 'Paid amount', 140, true, true, false, false, 140, true, 'Paid amount'),
    ('SQLSelectJHExpense', 7, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectJHExpense', 8, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectJHExpense', 9, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectJHExpenseDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectJHExpenseDetail', 2, 'SerialNo', 'Line', 70, true, true, false, false, 70, true, 'Line'),
    ('SQLSelectJHExpenseDetail', 3, 'ExpenseCode', 'Expense Code', 150, true, true, false, false, 150, true, 'Expense Code'),
    ('SQLSelectJHExpenseDetail', 4, 'ExpenseName', 'Expense Name', 210, true, true, false, false, 210, true, 'Expense Name'),
    ('SQLSelectJHExpenseDetail', 5, 'Amount', 'Amount', 120, true, true, false, false, 120, true, 'Amount'),
    ('SQLSelectJHExpenseDetail', 6, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLXSExpense', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLXSExpense', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLXSExpenseDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLXSExpenseDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLXSExpenseDetail', 3, 'ExpenseNo', 'Expense key', 0, true, false, false, false, 0, false, 'Expense key'),
    ('SQLXSExpenseDetail', 4, 'ExpenseCode', 'Expense Code', 150, false, true, false, false, 150, true, 'Expense Code'),
    ('SQLXSExpenseDetail', 5, 'ExpenseName', 'Expense Name', 210, false, true, false, false, 210, true, 'Expense Name'),
    ('SQLXSExpenseDetail', 6, 'Amount', 'Amount', 120, false, true, false, false, 120, true, 'Amount'),
    ('SQLXSExpenseDetail', 7, 'Memo', 'Memo', 196, false, true, false, false, 196, true, 'Memo'),
    ('SQLSelectXSExpense', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectXSExpense', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectXSExpense', 3, 'ClientName', 'Client', 168, true, true, false, false, 168, true, 'Client'),
    ('SQLSelectXSExpense', 4, 'ExpenseType', 'Expense Type', 196, true, true, false, false, 196, true, 'Expense Type'),
    ('SQLSelectXSExpense', 5, 'Amount', 'Amount', 120, true, true, false, false, 120, true, 'Amount'),
    ('SQLSelectXSExpense', 6, 'PayAmount', 'Received amount', 180, true, true, false, false, 180, true, 'Received amount'),
    ('SQLSelectXSExpense', 7, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectXSExpense', 8, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectXSExpense', 9, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectXSExpenseDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectXSExpenseDetail', 2, 'SerialNo', 'Line', 70, true, true, false, false, 70, true, 'Line'),
    ('SQLSelectXSExpenseDetail', 3, 'ExpenseCode', 'Expense Code', 150, true, true, false, false, 150, true, 'Expense Code'),
    ('SQLSelectXSExpenseDetail', 4, 'ExpenseName', 'Expense Name', 210, true, true, false, false, 210, true, 'Expense Name'),
    ('SQLSelectXSExpenseDetail', 5, 'Amount', 'Amount', 120, true, true, false, false, 120, true, 'Amount'),
    ('SQLSelectXSExpenseDetail', 6, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLJHPay', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLJHPay', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLJHPayDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLJHPayDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLJHPayDetail', 3, 'PayOrderNo', 'Bill No.', 154, true, true, false, false, 154, true, 'Bill No.'),
    ('SQLJHPayDetail', 4, 'PDOrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLJHPayDetail', 5, 'PDRelateOrderNo', 'Source bill', 154, true, true, false, false, 154, true, 'Source bill'),
    ('SQLJHPayDetail', 6, 'NeedPayAmount', 'Amount to pay', 160, true, true, false, false, 160, true, 'Amount to pay'),
    ('SQLJHPayDetail', 7, 'RealPayAmount', 'Paid amount', 140, true, true, false, false, 140, true, 'Paid amount'),
    ('SQLJHPayDetail', 8, 'NowCollated', 'Pay now', 120, false, true, false, false, 120, true, 'Pay now'),
    ('SQLJHPayDetail', 9, 'Adjust', 'Adjust', 102, false, true, false, false, 102, true, 'Adjust'),
    ('SQLJHPayDetail', 10, 'Amount', 'Amount', 120, true, true, false, false, 120, true, 'Amount'),
    ('SQLJHPayDetail', 11, 'StoreName', 'Warehouse', 126, true, true, false, false, 126, true, 'Warehouse'),
    ('SQLJHPayDetail', 12, 'PDOperator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLJHPayDetail', 13, 'PDCheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLJHPayDetail', 14, 'PDCheckDate', 'Audit date', 140, true, true, false, false, 140, true, 'Audit date'),
    ('SQLJHPayDetail', 15, 'PDDptNAme', 'Department', 130, true, true, false, false, 130, true, 'Department'),
    ('SQLJHPayDetail', 16, 'PDEployName', 'Seller', 112, true, true, false, false, 112, true, 'Seller'),
    ('SQLJHPayDetail', 17, 'Memo', 'Memo', 196, false, true, false, false, 196, true, 'Memo'),
    ('SQLSelectJHPay', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectJHPay', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectJHPay', 3, 'SupplierName', 'Supplier', 168, true, true, false, false, 168, true, 'Supplier'),
    ('SQLSelectJHPay', 4, 'PayType', 'Payment type', 150, true, true, false, false, 150, true, 'Payment type'),
    ('SQLSelectJHPay', 5, 'Amount', 'Payment amount', 170, true, true, false, false, 170, true, 'Payment amount'),
    ('SQLSelectJHPay', 6, 'RePayName', 'Payment account', 180, true, true, false, false, 180, true, 'Payment account'),
    ('SQLSelectJHPay', 7, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectJHPay', 8, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectJHPay', 9, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectJHPayDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectJHPayDetail', 2, 'SerialNo', 'Line', 70, true, true, false, false, 70, true, 'Line'),
    ('SQLSelectJHPayDetail', 3, 'PayOrderNo', 'Bill No.', 154, true, true, false, false, 154, true, 'Bill No.'),
    ('SQLSelectJHPayDetail', 4, 'NowCollated', 'Pay now', 120, true, true, false, false, 120, true, 'Pay now'),
    ('SQLSelectJHPayDetail', 5, 'Adjust', 'Adjust', 102, true, true, false, false, 102, true, 'Adjust'),
    ('SQLSelectJHPayDetail', 6, 'Amount', 'Amount', 120, true, true, false, false, 120, true, 'Amount'),
    ('SQLSelectPayDetail', 1, 'PDOrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectPayDetail', 2, 'ORderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectPayDetail', 3, 'SupplierName', 'Supplier', 168, true, true, false, false, 168, true, 'Supplier'),
    ('SQLSelectPayDetail', 4, 'NeedPayAmount', 'Amount to pay', 160, true, true, false, false, 160, true, 'Amount to pay'),
    ('SQLSelectPayDetail', 5, 'RealPayAmount', 'Paid amount', 140, true, true, false, false, 140, true, 'Paid amount'),
    ('SQLSelectPayDetail', 6, 'BillOrderNo', 'Source bill', 154, true, true, false, false, 154, true, 'Source bill'),
    ('SQLSelectPayDetail', 7, 'StoreName', 'Warehouse', 126, true, true, false, false, 126, true, 'Warehouse'),
    ('SQLSelectPayDetail', 8, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectPayDetail', 9, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectPayDetail', 10, 'DepartMentName', 'Department', 130, true, true, false, false, 130, true, 'Department'),
    ('SQLSelectPayDetail', 11, 'EmployeeName', 'Seller', 112, true, true, false, false, 112, true, 'Seller'),
    ('SQLSelectPayDetail', 12, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo');
GO

-- The windows as guarded modules.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (4113, 'frmJHExpense', 'Purchase Expense Bill', 1),
    (4114, 'frmJHPay',     'Payment Bill',          1),
    (4123, 'frmXSExpense', 'Sales Expense Bill',    1);
GO
