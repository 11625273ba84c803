-- An audited sales order that delivered its goods at audit (SettleTypeFlag
-- 1) to the client Harbour Kiosk (credit 30 days, 5000): the order, the sales
-- stock bill its audit generated and linked, and their effects posted by the
-- same functions the audit runs (stock out at cost, the order lines'
-- delivered quantities, the client's receivable and the bill's audit stamp).
insert into XSOrder (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, ClientNo, StoreNo, DeliveryDate,
                     SettleTypeFlag, PreAmount, RePayType, Amount, TaxAmount, FinishFlag, StopFlag, RecordCount,
                     SaleAmount, CKAmount, CKXSCheckOrderNo, XSReceiveOrderNo, CheckFlag, CheckMan, CheckDate, RedFlag,
                     HasRed) values
    ('XD111120260107001', timestamp '2026-01-07 10:00:00', 'Administrator', '11110001', '1111000003',
     'Kiosk weekly order', '1111000003', '1111000001', date '2026-01-08', 1, 0, null, 111.0, 0, 0, 0, 2, 111.0,
     66.6, 'XJ111120260107001', null, 1, 'Administrator', timestamp '2026-01-07 10:30:00', 0, 0);
GO
insert into XSOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, MixUnit, UnitRate, UnitPrice,
                           OrigPrice, Price, DisCount, TaxRate, TaxAmount, Amount, CKPrice, CKAmount, Memo, SaleAmount,
                           OutStoreQty, ReturnQty) values
    ('XD111120260107001', 1, '1111000001', 12, 12, 'bottle', '12bottle', 1, 3.0, 3.0, 3.0, 100, 0, 0, 36.0, 1.8,
     21.6, null, 36.0, 0, 0),
    ('XD111120260107001', 2, '1111000002', 10, 10, 'bottle', '10bottle', 1, 7.5, 7.5, 7.5, 100, 0, 0, 75.0, 4.5,
     45.0, null, 75.0, 0, 0);
GO
insert into CKXSCheck (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, ClientNo, StoreNo, RePayType,
                       RecordCount, BillOrderNo, InOutTypeNo, CollateType, PayAmount, PatchAmount, Amount, CKAmount,
                       CheckFlag, RedFlag, HasRed) values
    ('XJ111120260107001', timestamp '2026-01-07 10:00:00', 'Administrator', '11110001', '1111000003',
     'The bill is generated from the Stock-out of Sales  Order ''XD111120260107001''', '1111000003',
     '1111000001', null, 2, 'XD111120260107001', 1, 0, 0, 0, 111.0, 66.6, 0, 0, 0);
GO
insert into CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, DisCount, SaleAmount, TaxRate,
                             TaxAmount, Amount, Unit, MixUnit, UnitRate, CKPrice, CKAmount, RelatedOrderNo,
                             OrderSerialNo) values
    ('XJ111120260107001', 1, '1111000001', 12, 3.0, 3.0, 100, 36.0, 0, 0, 36.0, 'bottle', '12bottle', 1, 1.8, 21.6,
     'XD111120260107001', 1),
    ('XJ111120260107001', 2, '1111000002', 10, 7.5, 7.5, 100, 75.0, 0, 0, 75.0, 'bottle', '10bottle', 1, 4.5, 45.0,
     'XD111120260107001', 2);
GO
select * from p_updateckstock('XJ111120260107001', 1::smallint, 1::smallint, 0::smallint, 2::smallint, 'CKXSCheck',
                              4::smallint, '');
GO
select p_updatexspay('XJ111120260107001', 0::smallint, 0::smallint, 'Administrator', 0::smallint, 1::smallint,
                     0::smallint);
GO
