-- Demo bulletins: two recent ones the tills list on their home screen, and
-- an old one they leave out.
insert into FZAffiche (AfficheNo, AfficheDate, AfficheMan, AfficheSubject, AfficheContent) values
    ('0001000001', localtimestamp - interval '1 day', 'Administrator', 'Opening hours over the holidays',
     'The shops open at 9:00 and close at 20:00 from the 24th to the 2nd.'),
    ('0001000002', localtimestamp - interval '3 days', 'Administrator', 'New price labels',
     'Please replace the shelf labels of the drinks before Friday.'),
    ('0001000003', localtimestamp - interval '40 days', 'Administrator', 'Stocktaking done',
     'Thank you all for the stocktaking last month.');
GO
