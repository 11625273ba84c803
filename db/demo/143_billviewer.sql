-- A till bill of the Market Street Shop the daily balance has already taken
-- (TotalFlag 1): "POS Bill query" shows it and refuses to delete it. Paid
-- partly by member card, with a memo.
insert into QTSaleOrder (OrderNo, OrderDate, StoreNo, ShopNo, CashierNo, EmployeeNo, Discount, Amount, RealAmount,
                         CashAmount, CardAmount, CardCode, AdjustAmount, BackAmount, TotalFlag, Memo) values
    ('S0120261214-0001', '2026-12-14 09:30:00', '1111000002', '1111000001', '1111000001', '1111000004', 100,
     13.80, 13.80, 3.80, 10.00, 'C0001', 0, 0, 1, 'Regular customer');
GO
insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, Discount, Amount, PriceFlag,
                               CKPrice, CKAmount) values
    ('S0120261214-0001', 1, '1111000003', 1, 3.9, 3.9, 100, 3.90, 0, 2.2, 2.20),
    ('S0120261214-0001', 2, '1111000004', 1, 9.9, 9.9, 100, 9.90, 0, 6.0, 6.00);
GO
