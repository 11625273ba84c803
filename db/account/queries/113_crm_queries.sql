-- Customer relations: the nine CRM code tables (keys the organisation code
-- and a six-digit serial; a row with SysFlag 1 is the system's and cannot be
-- deleted), the client references to them, and the follow-up records the
-- customer-relation queries read: contact persons, contacts, sales
-- opportunities with their quotation lines, and visits. UserNo names an
-- operator as a plain value, like the bills' Operator, so operators can be
-- reset without the records.
create table KHBSourece (
    KHSoureceNo citext primary key,
    KHSoureceCode citext,
    KHSoureceName citext not null,
    Memo citext,
    SysFlag integer default 0 check (SysFlag in (0, 1))
);
GO
create table KHBStatus (
    KHStatusNo citext primary key,
    KHStatusCode citext,
    KHStatusNAme citext not null,
    Memo citext,
    SysFlag integer default 0 check (SysFlag in (0, 1))
);
GO
create table KHBClientKind (
    ClientKindNo citext primary key,
    ClientKindName citext not null,
    Memo citext,
    SysFlag integer default 0 check (SysFlag in (0, 1))
);
GO
create table KHBIndustry (
    IndustryNo citext primary key,
    IndustryName citext not null,
    Memo citext,
    SysFlag integer default 0 check (SysFlag in (0, 1))
);
GO
create table KHBCreditLevel (
    CreditNo citext primary key,
    CreaditNAme citext not null,
    Memo citext,
    SysFlag integer default 0 check (SysFlag in (0, 1))
);
GO
create table KHContactMeans (
    CMeansNo citext primary key,
    CMeansName citext not null,
    Memo citext,
    SysFlag integer default 0 check (SysFlag in (0, 1))
);
GO
create table KHContactKind (
    CKindNo citext primary key,
    CKindNAme citext not null,
    Memo citext,
    SysFlag integer default 0 check (SysFlag in (0, 1))
);
GO
create table KHBChanceLevel (
    ChanceLevelNo citext primary key,
    ChanceLeveName citext not null,
    Memo citext,
    SysFlag integer default 0 check (SysFlag in (0, 1))
);
GO
create table KHBInterviewType (
    InteviewTypeNo citext primary key,
    InteviewTypeName citext not null,
    Memo citext,
    SysFlag integer default 0 check (SysFlag in (0, 1))
);
GO
alter table JBClient add foreign key (KHSoureceNo) references KHBSourece (KHSoureceNo);
GO
alter table JBClient add foreign key (KHStatusNo) references KHBStatus (KHStatusNo);
GO
alter table JBClient add foreign key (ClientKindNo) references KHBClientKind (ClientKindNo);
GO
alter table JBClient add foreign key (IndustryNo) references KHBIndustry (IndustryNo);
GO
alter table JBClient add foreign key (CreditNo) references KHBCreditLevel (CreditNo);
GO

create table KHContactMan (
    LinkManNo   citext primary key,
    ClientNo    citext not null references JBClient (ClientNo),
    LinkManCode citext,
    LinkManName citext,
    Department  citext,
    Sex         citext check (Sex in ('男', '女')),
    Duty        citext,
    BirthDate   date,
    TelePhone   citext,
    MobilPhone  citext,
    Email       citext,
    QQ          citext,
    MSN         citext,
    Address     citext,
    Memo        citext,
    MainFlag    integer default 0 check (MainFlag in (0, 1))
);
GO
create index KHContactMan_ClientNo on KHContactMan (ClientNo);
GO

create table KHContact (
    ContactNo   citext primary key,
    ClientNo    citext not null references JBClient (ClientNo),
    ContactDate timestamp,
    CMeansNo    citext references KHContactMeans (CMeansNo),
    CKindNo     citext references KHContactKind (CKindNo),
    Content     citext,
    BackMsg     citext,
    NextDdate   timestamp,
    LinkManNo   citext references KHContactMan (LinkManNo)
);
GO
create index KHContact_ClientNo on KHContact (ClientNo);
GO

create table KHSaleChance (
    SaleChanceNo  citext primary key,
    ClientNo      citext not null references JBClient (ClientNo),
    Theme         citext not null,
    CreateDate    timestamp,
    PreDate       timestamp,
    PreAmount     numeric(18,4),
    DiffAmount    numeric(18,4),
    FinishFlag    integer default 0 check (FinishFlag in (0, 1)),
    Description   citext,
    ChanceLevelNo citext references KHBChanceLevel (ChanceLevelNo),
    UserNo        citext,
    LinkManNo     citext references KHContactMan (LinkManNo)
);
GO
create index KHSaleChance_ClientNo on KHSaleChance (ClientNo);
GO

-- Quotation lines; DetailID only orders them.
create table KHSaleChanceDetail (
    DetailID     integer generated always as identity primary key,
    SaleChanceNo citext not null references KHSaleChance (SaleChanceNo),
    GoodsNo      citext references JBGoods (GoodsNo),
    CPrice       numeric(18,4),
    Quantity     numeric(18,4) default 0,
    CAmount      numeric(18,4),
    WePrice      numeric(18,4),
    WeAmount     numeric(18,4),
    ClientPrice  numeric(18,4),
    ClientAmount numeric(18,4),
    DiffAmount   numeric(18,4),
    Memo         citext
);
GO
create index KHSaleChanceDetail_SaleChanceNo on KHSaleChanceDetail (SaleChanceNo);
GO

create table KHInterview (
    InteviewNo       citext primary key,
    ClientNo         citext not null references JBClient (ClientNo),
    InterviewDate    timestamp,
    InterViewTime    citext,
    InterviewContent citext,
    BackMSG          citext,
    UserNo           citext,
    LinkManNo        citext references KHContactMan (LinkManNo),
    InteviewTypeNo   citext references KHBInterviewType (InteviewTypeNo)
);
GO
create index KHInterview_ClientNo on KHInterview (ClientNo);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('KHBSourece', 1, 0, 0),
    ('KHBStatus', 1, 0, 0),
    ('KHBClientKind', 1, 0, 0),
    ('KHBIndustry', 1, 0, 0),
    ('KHBCreditLevel', 1, 0, 0),
    ('KHContactMeans', 1, 0, 0),
    ('KHContactKind', 1, 0, 0),
    ('KHBChanceLevel', 1, 0, 0),
    ('KHBInterviewType', 1, 0, 0),
    ('KHContactMan', 1, 1, 0),
    ('KHContact', 1, 2, 0),
    ('KHSaleChance', 1, 2, 0),
    ('KHSaleChanceDetail', 1, 3, 0),
    ('KHInterview', 1, 2, 0);
GO

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLQryClientLevel', 'Client level analysis', 'Report',
     'select LevelName, Qty from (select t.LevelName, count(c.ClientNo) as Qty from JBClientLevel t left join JBClient c on c.ClientLevelNo = t.ClientLevelNo group by t.ClientLevelNo, t.LevelName) a where %s',
     true),
    ('SqlQryClientSource', 'Client resource analysis', 'Report',
     'select KHSoureceName, Qty from (select t.KHSoureceName as KHSoureceName, count(c.ClientNo) as Qty from KHBSourece t left join JBClient c on c.KHSoureceNo = t.KHSoureceNo group by t.KHSoureceNo, t.KHSoureceName) a where %s',
     true),
    ('SQLQryClientKind', 'Client kind analysis', 'Report',
     'select ClientKindName, Qty from (select t.ClientKindName as ClientKindName, count(c.ClientNo) as Qty from KHBClientKind t left join JBClient c on c.ClientKindNo = t.ClientKindNo group by t.ClientKindNo, t.ClientKindName) a where %s',
     true),
    ('SQLQryClientIndustry', 'Industry type analysis', 'Report',
     'select IndustryName, Qty from (select t.IndustryName as IndustryName, count(c.ClientNo) as Qty from KHBIndustry t left join JBClient c on c.IndustryNo = t.IndustryNo group by t.IndustryNo, t.IndustryName) a where %s',
     true),
    ('SQLQryClientStatus', 'Client state analysis', 'Report',
     'select KHStatusName, Qty from (select t.KHStatusNAme as KHStatusName, count(c.ClientNo) as Qty from KHBStatus t left join JBClient c on c.KHStatusNo = t.KHStatusNo group by t.KHStatusNo, t.KHStatusNAme) a where %s',
     true),
    ('SqlQryClientChanceTotal', 'Sales opportunity summary', 'Report',
     'select SaleChanceNo, clientCode, clientName, Theme, CreateDate, PreDate, PreAmount, DiffAmount, FinishFlag, ChanceLeveName from (select x.SaleChanceNo, k.ClientCode as clientCode, k.ClientName as clientName, x.Theme, x.CreateDate, x.PreDate, coalesce(x.PreAmount, 0) as PreAmount, coalesce(x.DiffAmount, 0) as DiffAmount, x.FinishFlag, l.ChanceLeveName from KHSaleChance x left join JBClient k on k.ClientNo = x.ClientNo left join KHBChanceLevel l on l.ChanceLevelNo = x.ChanceLevelNo) a where %s',
     true),
    ('SqlQryClientChanceDetail', 'Sales opportunity list', 'Report',
     'select SaleChanceNo, DetailID, clientCode, clientName, Theme, GoodsCode, GoodsName, Quantity, WePrice, WeAmount, ClientPrice, ClientAMount, DiffAmount from (select x.SaleChanceNo, d.DetailID, k.ClientCode as clientCode, k.ClientName as clientName, x.Theme, g.GoodsCode, g.GoodsName, d.Quantity, d.WePrice, coalesce(d.WeAmount, 0) as WeAmount, d.ClientPrice, coalesce(d.ClientAmount, 0) as ClientAMount, coalesce(d.DiffAmount, 0) as DiffAmount from KHSaleChance x join KHSaleChanceDetail d on d.SaleChanceNo = x.SaleChanceNo left join JBClient k on k.ClientNo = x.ClientNo left join JBGoods g on g.GoodsNo = d.GoodsNo) a where %s',
     true),
    ('SqlQryClientInterview', 'Visits', 'Report',
     'select InteviewNo, clientCode, clientName, InterviewDate, InterViewTime, InteviewTypeName, InterviewContent, BackMSG, UserName, LinkManName from (select x.InteviewNo, k.ClientCode as clientCode, k.ClientName as clientName, x.InterviewDate, x.InterViewTime, t.InteviewTypeName, x.InterviewContent, x.BackMSG, u.UserName, m.LinkManName from KHInterview x left join JBClient k on k.ClientNo = x.ClientNo left join KHBInterviewType t on t.InteviewTypeNo = x.InteviewTypeNo left join JBUser u on u.UserNo = x.UserNo left join KHContactMan m on m.LinkManNo = x.LinkManNo) a where %s',
     true),
    ('SqlQryClientLinkTotal', 'Follow-up client summary', 'Report',
     'select clientCode, clientName, count(*) as ContactCount, max(ContactDate) as LastContactDate, max(NextDdate) as NextDdate from (select k.ClientCode as clientCode, k.ClientName as clientName, x.ContactDate, x.NextDdate from KHContact x left join JBClient k on k.ClientNo = x.ClientNo) a where %s group by clientCode, clientName',
     true),
    ('SqlQryClientLinkDetail', 'Follow-up client list', 'Report',
     'select ContactNo, clientCode, clientName, ContactDate, CMeansName, CKindNAme, Content, BackMsg, NextDdate, LinkManName from (select x.ContactNo, k.ClientCode as clientCode, k.ClientName as clientName, x.ContactDate, cm.CMeansName, ck.CKindNAme, x.Content, x.BackMsg, x.NextDdate, m.LinkManName from KHContact x left join JBClient k on k.ClientNo = x.ClientNo left join KHContactMeans cm on cm.CMeansNo = x.CMeansNo left join KHContactKind ck on ck.CKindNo = x.CKindNo left join KHContactMan m on m.LinkManNo = x.LinkManNo) a where %s',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLQryClientLevel', 1, 'LevelName', 'Client Level', 140, true, true, false, true, 140, true, 'Client Level'),
    ('SQLQryClientLevel', 2, 'Qty', 'Clients', 90, true, true, false, false, 90, true, 'Clients'),
    ('SqlQryClientSource', 1, 'KHSoureceName', 'Customers resource', 170, true, true, false, true, 170, true, 'Customers resource'),
    ('SqlQryClientSource', 2, 'Qty', 'Clients', 90, true, true, false, false, 90, true, 'Clients'),
    ('SQLQryClientKind', 1, 'ClientKindName', 'Customer type', 150, true, true, false, true, 150, true, 'Customer type'),
    ('SQLQryClientKind', 2, 'Qty', 'Clients', 90, true, true, false, false, 90, true, 'Clients'),
    ('SQLQryClientIndustry', 1, 'IndustryName', 'Industry type', 150, true, true, false, true, 150, true, 'Industry type'),
    ('SQLQryClientIndustry', 2, 'Qty', 'Clients', 90, true, true, false, false, 90, true, 'Clients'),
    ('SQLQryClientStatus', 1, 'KHStatusName', 'Customers state', 150, true, true, false, true, 150, true, 'Customers state'),
    ('SQLQryClientStatus', 2, 'Qty', 'Clients', 90, true, true, false, false, 90, true, 'Clients'),
    ('SqlQryClientChanceTotal', 1, 'SaleChanceNo', 'Opportunity No.', 150, true, true, false, true, 150, true, 'Opportunity No.'),
    ('SqlQryClientChanceTotal', 2, 'clientCode', 'Client Code', 110, true, true, false, false, 110, true, 'Client Code'),
    ('SqlQryClientChanceTotal', 3, 'clientName', 'Client', 140, true, true, false, false, 140, true, 'Client'),
    ('SqlQryClientChanceTotal', 4, 'Theme', 'Theme', 160, true, true, false, false, 160, true, 'Theme'),
    ('SqlQryClientChanceTotal', 5, 'CreateDate', 'Record Date', 110, true, true, false, false, 110, true, 'Record Date'),
    ('SqlQryClientChanceTotal', 6, 'PreDate', 'Estimated transction date', 230, true, true, false, false, 230, true, 'Estimated transction date'),
    ('SqlQryClientChanceTotal', 7, 'PreAmount', 'Estimated transction amount', 240, true, true, false, false, 240, true, 'Estimated transction amount'),
    ('SqlQryClientChanceTotal', 8, 'DiffAmount', 'Quotation balance', 150, true, true, false, false, 150, true, 'Quotation balance'),
    ('SqlQryClientChanceTotal', 9, 'FinishFlag', 'Has finishied', 110, true, true, false, false, 110, true, 'Has finishied'),
    ('SqlQryClientChanceTotal', 10, 'ChanceLeveName', 'Opportunity level', 150, true, true, false, false, 150, true, 'Opportunity level'),
    ('SqlQryClientChanceDetail', 1, 'SaleChanceNo', 'Opportunity No.', 150, true, true, false, true, 150, true, 'Opportunity No.'),
    ('SqlQryClientChanceDetail', 2, 'DetailID', 'Line', 60, true, true, false, false, 60, true, 'Line'),
    ('SqlQryClientChanceDetail', 3, 'clientCode', 'Client Code', 110, true, true, false, false, 110, true, 'Client Code'),
    ('SqlQryClientChanceDetail', 4, 'clientName', 'Client', 140, true, true, false, false, 140, true, 'Client'),
    ('SqlQryClientChanceDetail', 5, 'Theme', 'Theme', 160, true, true, false, false, 160, true, 'Theme'),
    ('SqlQryClientChanceDetail', 6, 'GoodsCode', 'Goods Code', 120, true, true, false, false, 120, true, 'Goods Code'),
    ('SqlQryClientChanceDetail', 7, 'GoodsName', 'Goods Name', 140, true, true, false, false, 140, true, 'Goods Name'),
    ('SqlQryClientChanceDetail', 8, 'Quantity', 'Quantity', 90, true, true, false, false, 90, true, 'Quantity'),
    ('SqlQryClientChanceDetail', 9, 'WePrice', 'Our price', 100, true, true, false, false, 100, true, 'Our price'),
    ('SqlQryClientChanceDetail', 10, 'WeAmount', 'Our amount', 110, true, true, false, false, 110, true, 'Our amount'),
    ('SqlQryClientChanceDetail', 11, 'ClientPrice', 'Client''s price', 110, true, true, false, false, 110, true, 'Client''s price'),
    ('SqlQryClientChanceDetail', 12, 'ClientAMount', 'Client''s amount', 130, true, true, false, false, 130, true, 'Client''s amount'),
    ('SqlQryClientChanceDetail', 13, 'DiffAmount', 'Quotation balance', 150, true, true, false, false, 150, true, 'Quotation balance'),
    ('SqlQryClientInterview', 1, 'InteviewNo', 'Visit No.', 130, true, true, false, true, 130, true, 'Visit No.'),
    ('SqlQryClientInterview', 2, 'clientCode', 'Client Code', 110, true, true, false, false, 110, true, 'Client Code'),
    ('SqlQryClientInterview', 3, 'clientName', 'Client', 140, true, true, false, false, 140, true, 'Client'),
    ('SqlQryClientInterview', 4, 'InterviewDate', 'Visit Date', 110, true, true, false, false, 110, true, 'Visit Date'),
    ('SqlQryClientInterview', 5, 'InterViewTime', 'Time', 80, true, true, false, false, 80, true, 'Time'),
    ('SqlQryClientInterview', 6, 'InteviewTypeName', 'Visit type', 120, true, true, false, false, 120, true, 'Visit type'),
    ('SqlQryClientInterview', 7, 'InterviewContent', 'Visit contens', 200, true, true, false, false, 200, true, 'Visit contens'),
    ('SqlQryClientInterview', 8, 'BackMSG', 'Feeback Info', 180, true, true, false, false, 180, true, 'Feeback Info'),
    ('SqlQryClientInterview', 9, 'UserName', 'Visitor', 100, true, true, false, false, 100, true, 'Visitor'),
    ('SqlQryClientInterview', 10, 'LinkManName', 'Conatact man', 120, true, true, false, false, 120, true, 'Conatact man'),
    ('SqlQryClientLinkTotal', 1, 'clientCode', 'Client Code', 110, true, true, false, true, 110, true, 'Client Code'),
    ('SqlQryClientLinkTotal', 2, 'clientName', 'Client', 140, true, true, false, false, 140, true, 'Client'),
    ('SqlQryClientLinkTotal', 3, 'ContactCount', 'Contacts', 90, true, true, false, false, 90, true, 'Contacts'),
    ('SqlQryClientLinkTotal', 4, 'LastContactDate', 'Last contact', 120, true, true, false, false, 120, true, 'Last contact'),
    ('SqlQryClientLinkTotal', 5, 'NextDdate', 'Contact date next time', 190, true, true, false, false, 190, true, 'Contact date next time'),
    ('SqlQryClientLinkDetail', 1, 'ContactNo', 'Contact No.', 130, true, true, false, true, 130, true, 'Contact No.'),
    ('SqlQryClientLinkDetail', 2, 'clientCode', 'Client Code', 110, true, true, false, false, 110, true, 'Client Code'),
    ('SqlQryClientLinkDetail', 3, 'clientName', 'Client', 140, true, true, false, false, 140, true, 'Client'),
    ('SqlQryClientLinkDetail', 4, 'ContactDate', 'Contact Date', 110, true, true, false, false, 110, true, 'Contact Date'),
    ('SqlQryClientLinkDetail', 5, 'CMeansName', 'Contact method', 130, true, true, false, false, 130, true, 'Contact method'),
    ('SqlQryClientLinkDetail', 6, 'CKindNAme', 'Contack kind', 120, true, true, false, false, 120, true, 'Contack kind'),
    ('SqlQryClientLinkDetail', 7, 'Content', 'Contents', 200, true, true, false, false, 200, true, 'Contents'),
    ('SqlQryClientLinkDetail', 8, 'BackMsg', 'Feedback info', 180, true, true, false, false, 180, true, 'Feedback info'),
    ('SqlQryClientLinkDetail', 9, 'NextDdate', 'Contact date next time', 190, true, true, false, false, 190, true, 'Contact date next time'),
    ('SqlQryClientLinkDetail', 10, 'LinkManName', 'Conatact man', 120, true, true, false, false, 120, true, 'Conatact man');
GO

insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmQryClientChanceTotal', 'ClientCode', '客户编号', 1, 1, 0),
    ('frmQryClientChanceTotal', 'ClientName', '客户名称', 1, 1, 0),
    ('frmQryClientChanceDetail', 'ClientCode', '客户编号', 1, 1, 0),
    ('frmQryClientChanceDetail', 'ClientName', '客户名称', 1, 1, 0),
    ('frmQryClientInterview', 'ClientCode', '客户编号', 1, 1, 0),
    ('frmQryClientInterview', 'ClientName', '客户名称', 1, 1, 0),
    ('frmQryClientLinkTotal', 'ClientCode', '客户编号', 1, 1, 0),
    ('frmQryClientLinkTotal', 'ClientName', '客户名称', 1, 1, 0),
    ('frmQryClientLinkDetail', 'ClientCode', '客户编号', 1, 1, 0),
    ('frmQryClientLinkDetail', 'ClientName', '客户名称', 1, 1, 0);
GO
