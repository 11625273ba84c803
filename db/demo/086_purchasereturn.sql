-- A purchase return order not yet audited, settling nothing (SettleTypeFlag
-- 0): two of the bottles the weekly beverages order received go back to the
-- supplier. Unaudited, it moves no stock, payable or returned quantity until
-- an operator audits it.
insert into JHReOrder (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, SupplierNo, StoreNo,
                       ReturnOrderNo, SettleTypeFlag, PreAmount, RePayType, Amount, TaxAmount, FinishFlag, StopFlag,
                       RecordCount, BuyAmount, CheckFlag, RedFlag, HasRed) values
    ('CT111120260106001', timestamp '2026-01-06 09:30:00', 'Administrator', '11110001', '1111000003',
     'Two bottles arrived with broken seals', '1111000001', '1111000001', 'CG111120260104001', 0, 0, null, 6.3, 0,
     0, 0, 2, 6.3, 0, 0, 0);
GO
insert into JHReOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, MixUnit, UnitRate, UnitPrice,
                             OrigPrice, Price, DisCount, TaxRate, TaxAmount, Amount, Memo, BuyAmount, InStoreQty,
                             RelateOrderNo, OrderSerialNo) values
    ('CT111120260106001', 1, '1111000001', 1, 1, 'bottle', '1bottle', 1, 1.8, 1.8, 1.8, 100, 0, 0, 1.8, null, 1.8, 0,
     'CG111120260104001', 1),
    ('CT111120260106001', 2, '1111000002', 1, 1, 'bottle', '1bottle', 1, 4.5, 4.5, 4.5, 100, 0, 0, 4.5, null, 4.5, 0,
     'CG111120260104001', 2);
GO
