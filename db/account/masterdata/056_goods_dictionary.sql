-- The goods dictionary: the goods list's and goods edit dialog's SQL text.
-- The photo is not part of it (a list of many goods would carry every
-- picture); the edit dialog reads and writes JBGoods.Picture by key. Every
-- other column is a JBGoods column, written back by the dialog, except the
-- goods type's name and tree path, which the list filters by.
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLGoods', 'Goods', 'Basic Data',
     'select a.GoodsNo, a.GoodsCode, a.GoodsName, a.BarCode, t.GoodsTypeName, a.Model, a.Clolor, a.Weight, a.BaseUnit, a.SmallUnit, a.SmallUnitQty, a.BigUnit, a.BigUnitQty, a.BRefPrice, a.SRefPrice, a.MemberPrice, a.CostPrice, a.MaxBPrice, a.MinSPrice, a.BPriceLevel1, a.BPriceLevel2, a.BPriceLevel3, a.BPriceLevel4, a.SPriceLevel1, a.SPriceLevel2, a.SPriceLevel3, a.SPriceLevel4, a.SUBRefPrice, a.SUSRefPrice, a.SUMemberPrice, a.BUBRefPrice, a.BUSRefPrice, a.BMemberPrice, a.ProduceArea, a.ProduceName, a.MaxStorage, a.MinStorage, a.LastBuyPrice, a.LastBuyDate, a.StopFlag, a.NewFlag, a.StoreFlag, a.DiscountFlag, a.CombineFlag, a.SalesType, a.SBeginDate, a.SEndDate, a.SalesQty, a.SalesPrice, a.FinishSaleQty, a.Memo, a.GoodsTypeNo, t.AutoCode, a.BrandNo, a.DownLogNo from JBGoods a left join JBGoodsType t on t.GoodsTypeNo = a.GoodsTypeNo where %s',
     false);
GO
insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag,
                        FixFlag, KeyFlag, ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLGoods', 1, 'GoodsNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLGoods', 2, 'GoodsCode', 'Code', 80, true, true, false, false, 80, true, 'Code'),
    ('SQLGoods', 3, 'GoodsName', 'Name', 160, true, true, false, false, 160, true, 'Name'),
    ('SQLGoods', 4, 'BarCode', 'Bar Code', 120, true, true, false, false, 120, true, 'Bar Code'),
    ('SQLGoods', 5, 'GoodsTypeName', 'Goods Type', 110, true, true, false, false, 110, true, 'Goods Type'),
    ('SQLGoods', 6, 'Model', 'Model', 90, true, true, false, false, 90, true, 'Model'),
    ('SQLGoods', 7, 'Clolor', 'Color', 70, true, true, false, false, 70, true, 'Color'),
    ('SQLGoods', 8, 'Weight', 'Weight', 70, true, true, false, false, 70, true, 'Weight'),
    ('SQLGoods', 9, 'BaseUnit', 'Basic Unit', 104, true, true, false, false, 104, true, 'Basic Unit'),
    ('SQLGoods', 10, 'SmallUnit', 'Small Unit', 104, true, true, false, false, 104, true, 'Small Unit'),
    ('SQLGoods', 11, 'SmallUnitQty', 'Quantity per Basic Unit', 205, true, true, false, false, 205, true, 'Quantity per Basic Unit'),
    ('SQLGoods', 12, 'BigUnit', 'Packing  Unit', 120, true, true, false, false, 120, true, 'Packing  Unit'),
    ('SQLGoods', 13, 'BigUnitQty', 'Quantity per Packing Unit', 221, true, true, false, false, 221, true, 'Quantity per Packing Unit'),
    ('SQLGoods', 14, 'BRefPrice', 'Standard purchase price', 213, true, true, false, false, 213, true, 'Standard purchase price'),
    ('SQLGoods', 15, 'SRefPrice', 'Standard selling price ', 221, true, true, false, false, 221, true, 'Standard selling price '),
    ('SQLGoods', 16, 'MemberPrice', 'Member Price', 122, true, true, false, false, 122, true, 'Member Price'),
    ('SQLGoods', 17, 'CostPrice', 'Cost Price', 104, true, true, false, false, 104, true, 'Cost Price'),
    ('SQLGoods', 18, 'MaxBPrice', 'Maximum purchase price', 205, true, true, false, false, 205, true, 'Maximum purchase price'),
    ('SQLGoods', 19, 'MinSPrice', 'Minmum selling price', 189, true, true, false, false, 189, true, 'Minmum selling price'),
    ('SQLGoods', 20, 'BPriceLevel1', 'Purchase price 1', 149, true, true, false, false, 149, true, 'Purchase price 1'),
    ('SQLGoods', 21, 'BPriceLevel2', 'Purchase price 2', 149, true, true, false, false, 149, true, 'Purchase price 2'),
    ('SQLGoods', 22, 'BPriceLevel3', 'Purchase price 3', 149, true, true, false, false, 149, true, 'Purchase price 3'),
    ('SQLGoods', 23, 'BPriceLevel4', 'Purchase price 4', 149, true, true, false, false, 149, true, 'Purchase price 4'),
    ('SQLGoods', 24, 'SPriceLevel1', 'Selling price 1', 140, true, true, false, false, 140, true, 'Selling price 1'),
    ('SQLGoods', 25, 'SPriceLevel2', 'Selling price 2', 140, true, true, false, false, 140, true, 'Selling price 2'),
    ('SQLGoods', 26, 'SPriceLevel3', 'Selling price 3', 140, true, true, false, false, 140, true, 'Selling price 3'),
    ('SQLGoods', 27, 'SPriceLevel4', 'Selling price 4', 140, true, true, false, false, 140, true, 'Selling price 4'),
    ('SQLGoods', 28, 'SUBRefPrice', 'Small unit purchase price', 221, true, true, false, false, 221, true, 'Small unit purchase price'),
    ('SQLGoods', 29, 'SUSRefPrice', 'Small unit selling price', 213, true, true, false, false, 213, true, 'Small unit selling price'),
    ('SQLGoods', 30, 'SUMemberPrice', 'Small unit member price', 205, true, true, false, false, 205, true, 'Small unit member price'),
    ('SQLGoods', 31, 'BUBRefPrice', 'Packing unit purchase price', 237, true, true, false, false, 237, true, 'Packing unit purchase price'),
    ('SQLGoods', 32, 'BUSRefPrice', 'Packing unit selling price', 229, true, true, false, false, 229, true, 'Packing unit selling price'),
    ('SQLGoods', 33, 'BMemberPrice', 'Packing unit member price', 221, true, true, false, false, 221, true, 'Packing unit member price'),
    ('SQLGoods', 34, 'ProduceArea', 'Producing     area', 158, true, true, false, false, 158, true, 'Producing     area'),
    ('SQLGoods', 35, 'ProduceName', 'Manufacturer ', 122, true, true, false, false, 122, true, 'Manufacturer '),
    ('SQLGoods', 36, 'MaxStorage', 'Maximum Stock', 122, true, true, false, false, 122, true, 'Maximum Stock'),
    ('SQLGoods', 37, 'MinStorage', 'Minimum  Stock', 131, true, true, false, false, 131, true, 'Minimum  Stock'),
    ('SQLGoods', 38, 'LastBuyPrice', 'Last purchase price', 176, true, true, false, false, 176, true, 'Last purchase price'),
    ('SQLGoods', 39, 'LastBuyDate', 'Last purchase date', 167, true, true, false, false, 167, true, 'Last purchase date'),
    ('SQLGoods', 40, 'StopFlag', 'Not used', 86, true, true, false, false, 86, true, 'Not used'),
    ('SQLGoods', 41, 'NewFlag', 'New Goos', 86, true, true, false, false, 86, true, 'New Goos'),
    ('SQLGoods', 42, 'StoreFlag', 'Non-Stock', 95, true, true, false, false, 95, true, 'Non-Stock'),
    ('SQLGoods', 43, 'DiscountFlag', 'Non-Discount', 122, true, true, false, false, 122, true, 'Non-Discount'),
    ('SQLGoods', 44, 'CombineFlag', 'Can be Assembling/Teardown', 237, true, true, false, false, 237, true, 'Can be Assembling/Teardown'),
    ('SQLGoods', 45, 'SalesType', 'Sales Promotion type', 185, true, true, false, false, 185, true, 'Sales Promotion type'),
    ('SQLGoods', 46, 'SBeginDate', 'Beginning', 140, true, true, false, false, 140, true, 'Beginning'),
    ('SQLGoods', 47, 'SEndDate', 'Ending', 140, true, true, false, false, 140, true, 'Ending'),
    ('SQLGoods', 48, 'SalesQty', 'Sales promotion quantity', 213, true, true, false, false, 213, true, 'Sales promotion quantity'),
    ('SQLGoods', 49, 'SalesPrice', 'Sales promotion price', 189, true, true, false, false, 189, true, 'Sales promotion price'),
    ('SQLGoods', 50, 'FinishSaleQty', 'Already sales promotion quantity', 281, true, true, false, false, 281, true, 'Already sales promotion quantity'),
    ('SQLGoods', 51, 'Memo', 'Memo', 160, true, true, false, false, 160, true, 'Memo'),
    ('SQLGoods', 52, 'GoodsTypeNo', 'Goods type key', 0, true, false, true, false, 0, false, 'Goods type key'),
    ('SQLGoods', 53, 'AutoCode', 'Goods type path', 0, true, false, true, false, 0, false, 'Goods type path'),
    ('SQLGoods', 54, 'BrandNo', 'Brand key', 0, true, false, true, false, 0, false, 'Brand key'),
    ('SQLGoods', 55, 'DownLogNo', 'Change counter', 0, true, false, true, false, 0, false, 'Change counter');
GO

-- The goods list as a guarded module (window numbers 2010-2019).
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (2010, 'frmGoodsInfo', 'Goods', 1);
GO

-- The fields the "Search" of the goods list offers, written as SQLGoods names
-- them.
insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmGoodsInfo', 'a.GoodsCode',   'Code',                   1, 1,  0),
    ('frmGoodsInfo', 'a.GoodsName',   'Name',                   1, 1,  0),
    ('frmGoodsInfo', 'a.BarCode',     'Bar Code',               1, 1,  0),
    ('frmGoodsInfo', 't.AutoCode',    'Goods Type',             4, 21, 0),
    ('frmGoodsInfo', 'a.Model',       'Model',                  1, 1,  0),
    ('frmGoodsInfo', 'a.BaseUnit',    'Basic Unit',             1, 1,  0),
    ('frmGoodsInfo', 'a.ProduceArea', 'Producing     area',     1, 1,  0),
    ('frmGoodsInfo', 'a.ProduceName', 'Manufacturer ',          1, 1,  0),
    ('frmGoodsInfo', 'a.SRefPrice',   'Standard selling price ', 2, 1,  0),
    ('frmGoodsInfo', 'a.StopFlag',    'Not used (1 or 0)',      6, 1,  0),
    ('frmGoodsInfo', 'a.CombineFlag', 'Can be Assembling/Teardown (1 or 0)', 6, 1, 0);
GO
