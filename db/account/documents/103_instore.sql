-- The production stock-in bill: its dictionary keys (document header and
-- lines, list dialog) and the window as a guarded module. The header text
-- aliases the header table a and selects every stored column; the list text
-- wraps its join so the list dialog's conditions name one column each.

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLSCInStoreOrder', 'Production stock-in bill', 'Bill',
     'select a.*, dp.DepartmentName, em.EmployeeName, st.StoreName, g.GoodsName, g.Model, g.BaseUnit from SCInStoreOrder a left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBStore st on st.StoreNo = a.StoreNo left join JBGoods g on g.GoodsNo = a.GoodsNo where %s',
     false),
    ('SQLSCInStoreOrderDetail', 'Production stock-in bill lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit from SCInStoreOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectSCInStore', 'Production stock-in bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.ManuOrderNo, a.Quantity, a.CKPrice, a.CKAmount, dp.DepartmentName, st.StoreName, g.GoodsName from SCInStoreOrder a left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBStore st on st.StoreNo = a.StoreNo left join JBGoods g on g.GoodsNo = a.GoodsNo) l where %s order by OrderNo',
     false),
    ('SQLSelectSCInStoreDetail', 'Production stock-in bill list lines', 'Bill',
     'select b.OrderNo, b.SerialNo, g.GoodsCode, g.GoodsName, g.BaseUnit, b.Quantity, b.CKPrice, b.CKAmount from SCInStoreOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLSCInStoreOrder', 1, 'OrderNo', '单号', 154, true, true, false, true, 154, true, '单号'),
    ('SQLSCInStoreOrder', 2, 'OrderDate', '开单日期', 140, true, true, false, false, 140, true, '开单日期'),
    ('SQLSCInStoreOrderDetail', 1, 'OrderNo', '单号', 0, true, false, false, true, 0, false, '单号'),
    ('SQLSCInStoreOrderDetail', 2, 'SerialNo', '序号', 0, true, false, false, false, 0, false, '序号'),
    ('SQLSCInStoreOrderDetail', 3, 'GoodsCode', '商品编码', 120, false, true, false, false, 120, true, '商品编码'),
    ('SQLSCInStoreOrderDetail', 4, 'GoodsName', '商品名称', 180, false, true, false, false, 180, true, '商品名称'),
    ('SQLSCInStoreOrderDetail', 5, 'Model', '规格', 90, true, true, false, false, 90, true, '规格'),
    ('SQLSCInStoreOrderDetail', 6, 'BaseUnit', '单位', 70, true, true, false, false, 70, true, '单位'),
    ('SQLSCInStoreOrderDetail', 7, 'Quantity', '耗用数量', 100, false, true, false, false, 100, true, '耗用数量'),
    ('SQLSCInStoreOrderDetail', 8, 'TakeQuantity', '已领数量', 100, true, true, false, false, 100, true, '已领数量'),
    ('SQLSCInStoreOrderDetail', 9, 'UsedQty', '已耗用数量', 110, true, true, false, false, 110, true, '已耗用数量'),
    ('SQLSCInStoreOrderDetail', 10, 'CKPrice', '成本价', 90, true, true, false, false, 90, true, '成本价'),
    ('SQLSCInStoreOrderDetail', 11, 'CKAmount', '成本金额', 100, true, true, false, false, 100, true, '成本金额'),
    ('SQLSCInStoreOrderDetail', 12, 'RelateOrderNo', '生产单', 154, true, true, false, false, 154, true, '生产单'),
    ('SQLSCInStoreOrderDetail', 13, 'Memo', '备注', 196, false, true, false, false, 196, true, '备注'),
    ('SQLSelectSCInStore', 1, 'OrderNo', '单号', 154, true, true, false, true, 154, true, '单号'),
    ('SQLSelectSCInStore', 2, 'OrderDate', '开单日期', 140, true, true, false, false, 140, true, '开单日期'),
    ('SQLSelectSCInStore', 3, 'DepartmentName', '部门车间', 120, true, true, false, false, 120, true, '部门车间'),
    ('SQLSelectSCInStore', 4, 'StoreName', '验收仓库', 120, true, true, false, false, 120, true, '验收仓库'),
    ('SQLSelectSCInStore', 5, 'ManuOrderNo', '生产单', 154, true, true, false, false, 154, true, '生产单'),
    ('SQLSelectSCInStore', 6, 'GoodsName', '商品名称', 180, true, true, false, false, 180, true, '商品名称'),
    ('SQLSelectSCInStore', 7, 'Quantity', '入库数量', 100, true, true, false, false, 100, true, '入库数量'),
    ('SQLSelectSCInStore', 8, 'CKAmount', '成本金额', 100, true, true, false, false, 100, true, '成本金额'),
    ('SQLSelectSCInStore', 9, 'Operator', '制单人', 100, true, true, false, false, 100, true, '制单人'),
    ('SQLSelectSCInStore', 10, 'CheckMan', '审核人', 100, true, true, false, false, 100, true, '审核人'),
    ('SQLSelectSCInStore', 11, 'Memo', '备注', 196, true, true, false, false, 196, true, '备注'),
    ('SQLSelectSCInStoreDetail', 1, 'OrderNo', '单号', 0, true, false, false, true, 0, false, '单号'),
    ('SQLSelectSCInStoreDetail', 2, 'SerialNo', '序号', 60, true, true, false, false, 60, true, '序号'),
    ('SQLSelectSCInStoreDetail', 3, 'GoodsCode', '商品编码', 120, true, true, false, false, 120, true, '商品编码'),
    ('SQLSelectSCInStoreDetail', 4, 'GoodsName', '商品名称', 180, true, true, false, false, 180, true, '商品名称'),
    ('SQLSelectSCInStoreDetail', 5, 'Quantity', '耗用数量', 100, true, true, false, false, 100, true, '耗用数量'),
    ('SQLSelectSCInStoreDetail', 6, 'CKAmount', '成本金额', 100, true, true, false, false, 100, true, '成本金额');
GO

-- The window as a guarded module.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (5125, 'frmSCInStoreOrder', '生产验收入库单', 1);
GO
