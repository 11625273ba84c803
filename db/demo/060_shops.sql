-- Demo cashier of the demo shop (030_masterdata.sql): "001", the till's demo
-- cashier, holding all eighteen rights and no password yet.
insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo, Password, PremiumType, PremiumRate, DownLogNo) values
    ('1111000001', '001', 'Demo cashier', '1111000001', '', 0, 0, 1);
GO
insert into QTCashierRight (CashierNo, RightID)
select '1111000001', r from generate_series(1, 18) as r;
GO
