-- Demo rows for the card commands at the till: a saving card with a password
-- ("1234", stored as its hash) for "Change Password [F9]" and the password
-- question, topped up once; VIP0003 (064_tillsale.sql) has points for
-- "Offsetting mark [F4]".
insert into QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, Password, Sex, SendDate,
                     BeginDate, Telephone, IDCardType, SendOperator, Amount, TotalSaleCount, TotalSaleAmount,
                     PointTotal, StopFlag, DownLogNo) values
    ('1111000004', 'VIP0004', 'Zhao Lei', 'Saving card', 'Consume at member price', null,
     '$argon2id$v=19$m=65536,t=2,p=1$5R5Nj00SMnzGDRvaTNvd6Q$8DnKfqu9Jng8jFzBfitcIxHkNqNlO80844OkReEgOMk',
     'Male', '2024-04-02', '2030-12-31', '13800000004', 'passport', 'Administrator', 100, 0, 0, 0, 0, 4);
GO
insert into QTAddCardAmount (AddCardNo, CardsCode, AddDate, Operator, EndAmount, Amount) values
    ('1111000002', 'VIP0004', '2024-04-02', 'Administrator', 0, 100);
GO
