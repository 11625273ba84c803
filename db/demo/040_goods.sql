-- Demo goods beyond the first three: a goods sold by the piece and by the
-- pack, a gift box put together from tea and crackers and extra bar codes in
-- each unit. Their stock comes from the beginning-stock bills of
-- 070_stock.sql.
insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, GoodsTypeNo, Model, BaseUnit, SmallUnit, SmallUnitQty,
                     BigUnit, BigUnitQty, BRefPrice, SRefPrice, MemberPrice, SUSRefPrice, BUSRefPrice, CostPrice,
                     StopFlag, NewFlag, StoreFlag, DiscountFlag, CombineFlag, DownLogNo) values
    ('1111000004', '00004', 'Chocolate wafers', '6901234567922', '11110003', '10 x 20 g', 'pack', 'piece', 10,
     'box', 12, 6.0, 9.9, 9.5, 1.2, 110.0, 6.0, 0, 1, 0, 0, 0, 4),
    ('1111000005', '00005', 'Tea gift box', '6901234567939', '11110002', 'gift box', 'box', null, null,
     null, null, 9.0, 15.0, 14.0, null, null, 9.0, 0, 0, 0, 0, 1, 5);
GO
-- Extra bar codes: a second basic-unit code, a small-unit code and a
-- packing-unit code.
insert into JBGoodsBarCode (GoodsNo, BarCode, UnitType) values
    ('1111000001', '6901234567946', 0),
    ('1111000004', '6901234567953', 1),
    ('1111000001', '16901234567899', 2),
    ('1111000004', '16901234567929', 2);
GO
-- The gift box: two bottles of green tea and a bag of crackers.
insert into JBGoodsCombine (GoodsNo, CGoodsNo, Quantity, LoseRate) values
    ('1111000005', '1111000001', 2, 0),
    ('1111000005', '1111000003', 1, 0.5);
GO
