-- Demo rows for selling at the till: a promotion of each kind, weighed goods
-- sold by price-labelled bar codes ("39" + goods code 00006 + amount), and a
-- member card for the third concession method.

-- Green tea by time (the whole year), crackers by quantity (20 units),
-- chocolate wafers by time and quantity.
update JBGoods set SalesType = 1, SBeginDate = '2024-01-01 00:00', SEndDate = '2099-12-31 23:59',
                   SalesPrice = 2.5, DownLogNo = 6
 where GoodsNo = '1111000001';
update JBGoods set SalesType = 2, SalesQty = 20, FinishSaleQty = 0, SalesPrice = 3.0, DownLogNo = 7
 where GoodsNo = '1111000003';
update JBGoods set SalesType = 3, SBeginDate = '2024-01-01 00:00', SEndDate = '2099-12-31 23:59',
                   SalesQty = 50, FinishSaleQty = 0, SalesPrice = 8.8, DownLogNo = 8
 where GoodsNo = '1111000004';
GO
-- Apples are weighed: a label 3900006012349 stands for 12.34 worth of them.
insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, GoodsTypeNo, Model, BaseUnit, BRefPrice, SRefPrice,
                     MemberPrice, CostPrice, StopFlag, NewFlag, StoreFlag, DiscountFlag, CombineFlag, DownLogNo) values
    ('1111000006', '00006', 'Apples', null, '11110003', 'loose', 'kg', 1.2, 2.0, 1.9, 1.2, 0, 0, 0, 0, 0, 9);
GO
insert into QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, Sex, SendDate, BeginDate,
                     Telephone, IDCardType, SendOperator, Amount, TotalSaleCount, TotalSaleAmount, PointTotal,
                     StopFlag, DownLogNo) values
    ('1111000003', 'VIP0003', 'Li Na', 'Common card', 'Total consumption discount', null, 'Fmale', '2024-03-01',
     '2030-12-31', '13800000003', 'Identification', 'Administrator', 0, 3, 1200, 1200, 0, 3);
GO
