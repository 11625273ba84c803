-- Demo member cards (a saving card with a balance and a common card, neither
-- with a password) and two discount bands.
insert into QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, Sex, SendDate, BeginDate,
                     Telephone, IDCardType, SendOperator, Amount, TotalSaleCount, TotalSaleAmount, PointTotal,
                     StopFlag, DownLogNo) values
    ('1111000001', 'VIP0001', 'Chen Mei',  'Saving card', 'User-define discount', 95, 'Fmale', '2024-01-05', null,
     '13800000001', 'Identification', 'Administrator', 200, 0, 0, 0, 0, 1),
    ('1111000002', 'VIP0002', 'Wang Tao',  'Common card', 'Consume at member price', null, 'Male', '2024-02-10',
     '2030-12-31', '13800000002', 'Identification', 'Administrator', 0, 0, 0, 0, 0, 2);
GO
insert into QTCardDiscount (IntegralNo, DownAmount, UpAmount, Discount) values
    ('1111000001', 0,    999.99,   98),
    ('1111000002', 1000, 99999.99, 95);
GO
-- The saving card's balance came from one top-up of 200.
insert into QTAddCardAmount (AddCardNo, CardsCode, AddDate, Operator, EndAmount, Amount) values
    ('1111000001', 'VIP0001', '2024-01-05', 'Administrator', 0, 200);
GO
