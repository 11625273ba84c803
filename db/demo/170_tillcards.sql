-- Demo rows for the card commands at the till: a card with a password
-- ("1234", stored as its hash) for the password question and "Change
-- Password [F9]"; VIP0003 (064_tillsale.sql) has points for "Offsetting mark
-- [F4]", VIP0001 (061_cards.sql) is the saving card for F5.
insert into QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, Password, Sex, SendDate,
                     BeginDate, Telephone, IDCardType, SendOperator, Amount, TotalSaleCount, TotalSaleAmount,
                     PointTotal, StopFlag, DownLogNo) values
    ('1111000004', 'VIP0004', 'Zhao Lei', 'Common card', 'User-define discount', 90,
     '$argon2id$v=19$m=65536,t=2,p=1$5R5Nj00SMnzGDRvaTNvd6Q$8DnKfqu9Jng8jFzBfitcIxHkNqNlO80844OkReEgOMk',
     'Male', '2024-04-02', '2030-12-31', '13800000004', 'passport', 'Administrator', 0, 0, 0, 0, 0, 4);
GO
