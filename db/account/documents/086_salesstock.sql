-- The sales stock bill: its dictionary keys (document header and lines,
-- list dialog and its lines) and the window as a guarded module. The header
-- text aliases the header table a, selects every stored column and joins the
-- client's name; the list text wraps its join so the list dialog's
-- conditions (OrderNo, OrderDate, CheckFlag) name one column each.

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLCKXSCheck', 'Sales stock bill', 'Bill',
     'select a.*, sp.ClientName, st.StoreName, dp.DepartmentName, em.EmployeeName, ac.AccSubjectName as RePayName from CKXSCheck a left join JBClient sp on sp.ClientNo = a.ClientNo left join JBStore st on st.StoreNo = a.StoreNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBAccountDetail ac on ac.AccSubjectNo = a.RePayType where %s',
     false),
    ('SQLCKXSCheckeDetail', 'Sales stock bill lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit, g.SmallUnit, g.BigUnit, g.BigUnitQty, g.SmallUnitQty, g.ProduceArea, g.ProduceName from CKXSCheckDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectCKXS', 'Sales stock bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.BillOrderNo, case a.InOutTypeNo when 1 then ''Sales deliver'' when 2 then ''Sales return'' end as InOutTypeName, a.Amount, a.PayAmount, a.ClientNo, a.StoreNo, sp.ClientName, st.StoreName from CKXSCheck a left join JBClient sp on sp.ClientNo = a.ClientNo left join JBStore st on st.StoreNo = a.StoreNo) l where %s order by OrderNo',
     false),
    ('SQLSelectCKXSDetail', 'Sales stock bill list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from CKXSCheckDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLCKXSCheck', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLCKXSCheck', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLCKXSCheckeDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLCKXSCheckeDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLCKXSCheckeDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLCKXSCheckeDetail', 4, 'GoodsCode', 'Goods Code', 126, false, true, false, false, 126, true, 'Goods Code'),
    ('SQLCKXSCheckeDetail', 5, 'GoodsName', 'Goods Name', 210, false, true, false, false, 210, true, 'Goods Name'),
    ('SQLCKXSCheckeDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLCKXSCheckeDetail', 7, 'Unit', 'Unit', 70, false, true, false, false, 70, true, 'Unit'),
    ('SQLCKXSCheckeDetail', 8, 'Quantity', 'Quantity', 102, false, true, false, false, 102, true, 'Quantity'),
    ('SQLCKXSCheckeDetail', 9, 'Price', 'Price', 102, false, true, false, false, 102, true, 'Price'),
    ('SQLCKXSCheckeDetail', 10, 'DisCount', 'Discount', 84, false, true, false, false, 84, true, 'Discount'),
    ('SQLCKXSCheckeDetail', 11, 'SaleAmount', 'Amount before tax', 168, true, true, false, false, 168, true, 'Amount before tax'),
    ('SQLCKXSCheckeDetail', 12, 'TaxRate', 'Tax rate', 84, false, true, false, false, 84, true, 'Tax rate'),
    ('SQLCKXSCheckeDetail', 13, 'TaxAmount', 'Tax', 102, true, true, false, false, 102, true, 'Tax'),
    ('SQLCKXSCheckeDetail', 14, 'Amount', 'Amount', 129, false, true, false, false, 129, true, 'Amount'),
    ('SQLCKXSCheckeDetail', 15, 'CKPrice', 'Cost price', 120, true, true, false, false, 120, true, 'Cost price'),
    ('SQLCKXSCheckeDetail', 16, 'CKAmount', 'Cost amount', 129, true, true, false, false, 129, true, 'Cost amount'),
    ('SQLCKXSCheckeDetail', 17, 'RelatedOrderNo', 'Order Bill No.', 154, true, true, false, false, 154, true, 'Order Bill No.'),
    ('SQLCKXSCheckeDetail', 18, 'Memo', 'Memo', 168, false, true, false, false, 168, true, 'Memo'),
    ('SQLSelectCKXS', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectCKXS', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectCKXS', 3, 'InOutTypeName', 'Sales Type', 154, true, true, false, false, 154, true, 'Sales Type'),
    ('SQLSelectCKXS', 4, 'ClientName', 'Client', 168, true, true, false, false, 168, true, 'Client'),
    ('SQLSelectCKXS', 5, 'StoreName', 'Warehouse', 140, true, true, false, false, 140, true, 'Warehouse'),
    ('SQLSelectCKXS', 6, 'BillOrderNo', 'Order Bill No.', 154, true, true, false, false, 154, true, 'Order Bill No.'),
    ('SQLSelectCKXS', 7, 'Amount', 'Amount', 129, true, true, false, false, 129, true, 'Amount'),
    ('SQLSelectCKXS', 8, 'PayAmount', 'Total payment', 129, true, true, false, false, 129, true, 'Total payment'),
    ('SQLSelectCKXS', 9, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectCKXS', 10, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectCKXS', 11, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectCKXSDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectCKXSDetail', 2, 'SerialNo', 'Line', 66, true, true, false, false, 66, true, 'Line'),
    ('SQLSelectCKXSDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLSelectCKXSDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLSelectCKXSDetail', 5, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SQLSelectCKXSDetail', 6, 'Price', 'Price', 102, true, true, false, false, 102, true, 'Price'),
    ('SQLSelectCKXSDetail', 7, 'Amount', 'Amount', 129, true, true, false, false, 129, true, 'Amount');
GO

-- The sales stock bill window as a guarded module.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (4104, 'frmCKXSOrder', 'Sales Bill', 1);
GO
