-- A second kit, a drinks pair of one green tea and one orange juice, both
-- stocked in the main warehouse, and an assembly bill of five pairs waiting
-- for its audit (saved, not audited, so the stock rows stay as they are).
insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, GoodsTypeNo, Model, BaseUnit, BRefPrice, SRefPrice,
                     MemberPrice, CostPrice, StopFlag, NewFlag, StoreFlag, DiscountFlag, CombineFlag, DownLogNo) values
    ('1111000006', '00006', 'Drinks pair', '6901234567960', '11110001', 'pair', 'pair', 6.3, 9.9, 9.5, 6.3,
     0, 0, 0, 0, 1, 6);
GO
insert into JBGoodsCombine (GoodsNo, CGoodsNo, Quantity, LoseRate) values
    ('1111000006', '1111000001', 1, 0),
    ('1111000006', '1111000002', 1, 0);
GO
insert into CKCombine (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, GoodsNo, Quantity,
                       CKPrice, CKAmount, CheckFlag, RedFlag, HasRed) values
    ('ZZ111120260102001', timestamp '2026-01-02 10:00:00', 'Administrator', '11110001', '1111000003',
     'Drinks pairs for the shop', '1111000001', '1111000006', 5, 6.3, 31.5, 0, 0, 0);
GO
insert into CKCombineDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, MixUnit, UnitRate,
                             CKPrice, CKAmount) values
    ('ZZ111120260102001', 1, '1111000001', 5, 5, 'bottle', '5bottle', 1, 1.8, 9.0),
    ('ZZ111120260102001', 2, '1111000002', 5, 5, 'bottle', '5bottle', 1, 4.5, 22.5);
GO
