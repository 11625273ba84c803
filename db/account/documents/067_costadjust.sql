-- Cost price adjustment bills and the goods price window.

-- Front-desk sale lines as the tills store them in the account database
-- (the local store has the same table); the cost adjustment recosts their
-- CKPrice and CKAmount. Quantity is in base units, negative for goods taken
-- back.
create table QTSaleOrderDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext,
    Quantity           numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    Discount           numeric(18,4),
    Amount             numeric(18,4),
    PriceFlag          integer default 0,
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    MinSPrice          numeric(18,4),
    Memo               citext,
    constraint QTSaleOrderDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index QTSaleOrderDetail_GoodsNo on QTSaleOrderDetail (GoodsNo);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('QTSaleOrderDetail', 0, 4, 0);
GO

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLCKAdjPrice', 'Cost-adjusting bill', 'Bill',
     'select a.*, dp.DepartmentName, em.EmployeeName from CKAdjustPc a left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo where %s',
     false),
    ('SQLCKAdjPriceDetail', 'Cost-adjusting bill lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit, g.SmallUnit, g.SmallUnitQty, g.BigUnit, g.BigUnitQty from CKAdjustPcDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectCKAdjPrice', 'Cost-adjusting bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.Amount from CKAdjustPc a) l where %s order by OrderNo',
     false),
    ('SQLSelectCKAdjPriceDetail', 'Cost-adjusting bill list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from CKAdjustPcDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SqlSetGoodsPrice', 'Set goods price', 'Query',
     'select g.GoodsNo, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit, g.SRefPrice, g.MemberPrice, g.MinSPrice, g.SPriceLevel1, g.SPriceLevel2, g.SPriceLevel3, g.SPriceLevel4, g.BRefPrice from JBGoods g where %s',
     false);
GO

-- Only the price columns of the price window are editable (ReadFlag false);
-- saving writes exactly those.
insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLCKAdjPrice', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLCKAdjPrice', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLCKAdjPriceDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLCKAdjPriceDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLCKAdjPriceDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLCKAdjPriceDetail', 4, 'GoodsCode', 'Goods Code', 126, false, true, false, false, 126, true, 'Goods Code'),
    ('SQLCKAdjPriceDetail', 5, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLCKAdjPriceDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLCKAdjPriceDetail', 7, 'BaseUnit', 'Unit', 70, true, true, false, false, 70, true, 'Unit'),
    ('SQLCKAdjPriceDetail', 8, 'Quantity', 'Stock quantity', 126, true, true, false, false, 126, true, 'Stock quantity'),
    ('SQLCKAdjPriceDetail', 9, 'CKOPrice', 'Old cost price', 126, true, true, false, false, 126, true, 'Old cost price'),
    ('SQLCKAdjPriceDetail', 10, 'CkNPrice', 'New cost price', 126, false, true, false, false, 126, true, 'New cost price'),
    ('SQLCKAdjPriceDetail', 11, 'Price', 'Price change', 112, false, true, false, false, 112, true, 'Price change'),
    ('SQLCKAdjPriceDetail', 12, 'Amount', 'Amount of change', 154, true, true, false, false, 154, true, 'Amount of change'),
    ('SQLCKAdjPriceDetail', 13, 'Memo', 'Memo', 168, false, true, false, false, 168, true, 'Memo'),
    ('SQLSelectCKAdjPrice', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectCKAdjPrice', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectCKAdjPrice', 3, 'Amount', 'Amount of change', 154, true, true, false, false, 154, true, 'Amount of change'),
    ('SQLSelectCKAdjPrice', 4, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectCKAdjPrice', 5, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectCKAdjPrice', 6, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectCKAdjPriceDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectCKAdjPriceDetail', 2, 'SerialNo', 'Line', 66, true, true, false, false, 66, true, 'Line'),
    ('SQLSelectCKAdjPriceDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLSelectCKAdjPriceDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLSelectCKAdjPriceDetail', 5, 'CKOPrice', 'Old cost price', 126, true, true, false, false, 126, true, 'Old cost price'),
    ('SQLSelectCKAdjPriceDetail', 6, 'CkNPrice', 'New cost price', 126, true, true, false, false, 126, true, 'New cost price'),
    ('SqlSetGoodsPrice', 1, 'GoodsNo', 'Goods key', 0, true, false, false, true, 0, false, 'Goods key'),
    ('SqlSetGoodsPrice', 2, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SqlSetGoodsPrice', 3, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SqlSetGoodsPrice', 4, 'BarCode', 'Bar code', 126, true, true, false, false, 126, true, 'Bar code'),
    ('SqlSetGoodsPrice', 5, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SqlSetGoodsPrice', 6, 'BaseUnit', 'Unit', 70, true, true, false, false, 70, true, 'Unit'),
    ('SqlSetGoodsPrice', 7, 'SRefPrice', 'Sales price', 126, false, true, false, false, 126, true, 'Sales price'),
    ('SqlSetGoodsPrice', 8, 'MemberPrice', 'Member price', 126, false, true, false, false, 126, true, 'Member price'),
    ('SqlSetGoodsPrice', 9, 'MinSPrice', 'Minimum sales price', 168, false, true, false, false, 168, true, 'Minimum sales price'),
    ('SqlSetGoodsPrice', 10, 'SPriceLevel1', 'Sales price 1', 126, false, true, false, false, 126, true, 'Sales price 1'),
    ('SqlSetGoodsPrice', 11, 'SPriceLevel2', 'Sales price 2', 126, false, true, false, false, 126, true, 'Sales price 2'),
    ('SqlSetGoodsPrice', 12, 'SPriceLevel3', 'Sales price 3', 126, false, true, false, false, 126, true, 'Sales price 3'),
    ('SqlSetGoodsPrice', 13, 'SPriceLevel4', 'Sales price 4', 126, false, true, false, false, 126, true, 'Sales price 4'),
    ('SqlSetGoodsPrice', 14, 'BRefPrice', 'Purchase price', 126, false, true, false, false, 126, true, 'Purchase price');
GO

-- The cost adjustment and the price window as guarded modules.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (5128, 'frmCKAdjPrice',    'Cost-adjusting Bill', 1),
    (5129, 'frmSetGoodsPrice', 'Set Goods Price',     1);
GO
