-- An audited purchase order that settled its goods at audit (SettleTypeFlag
-- 1): the order, the stock-in bill its audit generated and linked, and their
-- effects posted by the same functions the audit runs (stock and moving cost,
-- the order lines' received quantities, the supplier's payable and the stock
-- bill's audit stamp).
insert into JHOrder (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, SupplierNo, StoreNo, DeliveryDate,
                     SettleTypeFlag, PreAmount, RePayType, Amount, TaxAmount, FinishFlag, StopFlag, RecordCount,
                     BuyAmount, CKJHCheckOrderNo, JHPayOrderNo, CheckFlag, CheckMan, CheckDate, RedFlag, HasRed) values
    ('CG111120260104001', timestamp '2026-01-04 10:00:00', 'Administrator', '11110001', '1111000003',
     'Weekly beverages', '1111000001', '1111000001', date '2026-01-05', 1, 0, null, 194.4, 0, 0, 0, 2, 194.4,
     'PK111120260104001', null, 1, 'Administrator', timestamp '2026-01-04 10:30:00', 0, 0);
GO
insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, MixUnit, UnitRate, UnitPrice,
                           OrigPrice, Price, DisCount, TaxRate, TaxAmount, Amount, Memo, BuyAmount, InStoreQty,
                           ReturnQty) values
    ('CG111120260104001', 1, '1111000001', 48, 48, 'bottle', '48bottle', 1, 1.8, 1.8, 1.8, 100, 0, 0, 86.4, null,
     86.4, 0, 0),
    ('CG111120260104001', 2, '1111000002', 24, 24, 'bottle', '24bottle', 1, 4.5, 4.5, 4.5, 100, 0, 0, 108.0, null,
     108.0, 0, 0);
GO
insert into CKJHCheck (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, SupplierNo, StoreNo, RePayType,
                       RecordCount, BillOrderNo, InOutTypeNo, CollateType, PayAmount, PatchAmount, Amount, CKAmount,
                       CheckFlag, RedFlag, HasRed) values
    ('PK111120260104001', timestamp '2026-01-04 10:00:00', 'Administrator', '11110001', '1111000003',
     'The bill is generated from the Stock-in  of Purchase Order ''CG111120260104001''', '1111000001',
     '1111000001', null, 2, 'CG111120260104001', 1, 0, 0, 0, 194.4, 194.4, 0, 0, 0);
GO
insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, DisCount, BuyAmount, TaxRate,
                             TaxAmount, Amount, Unit, MixUnit, UnitRate, CKPrice, CKAmount, PatchPrice, PatchAmount,
                             RelatedOrderNo, OrderSerialNo) values
    ('PK111120260104001', 1, '1111000001', 48, 1.8, 1.8, 100, 86.4, 0, 0, 86.4, 'bottle', '48bottle', 1, 1.8, 86.4,
     0, 0, 'CG111120260104001', 1),
    ('PK111120260104001', 2, '1111000002', 24, 4.5, 4.5, 100, 108.0, 0, 0, 108.0, 'bottle', '24bottle', 1, 4.5,
     108.0, 0, 0, 'CG111120260104001', 2);
GO
select * from p_updateckstock('PK111120260104001', 0::smallint, 1::smallint, 1::smallint, 0::smallint, 'CKJHCheck',
                              4::smallint, '');
GO
select p_updatejhpay('PK111120260104001', 0::smallint, 0::smallint, 'Administrator', 0::smallint, 1::smallint,
                     0::smallint);
GO
