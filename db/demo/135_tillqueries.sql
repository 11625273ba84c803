-- Front-desk query demo: a member-card bill paid by saving card, bank card and
-- cash card, dated today, so the card, cashier and shop windows open on rows
-- this month. The bill counts as already taken into a daily balance
-- (TotalFlag 1), so the balance demo keeps its own bills.
insert into QTSaleOrder (OrderNo, OrderDate, StoreNo, ShopNo, CashierNo, EmployeeNo, Discount, Amount, RealAmount,
                         CardCode, CashAmount, CardAmount, BankCardAmount, BankCardNo, Card1Amount, CardNo1,
                         AdjustAmount, BackAmount, TotalFlag) values
    ('S01DEMO-CARD-0001', date_trunc('day', now()) + interval '9 hours', '1111000002', '1111000001', '1111000001',
     '1111000004', 95, 23.40, 22.23, 'VIP0001', 2.23, 10.00, 5.00, '6222000012345678', 5.00, 'CC0001', 1.17, 0, 1);
GO
insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, Discount, Amount, PriceFlag,
                               CKPrice, CKAmount) values
    ('S01DEMO-CARD-0001', 1, '1111000003', 6, 3.9, 3.9, 100, 23.40, 0, 2.2, 13.20);
GO
