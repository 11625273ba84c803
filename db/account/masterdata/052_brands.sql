-- Brands. BrandNo is the organisation code and a 6-digit serial, given on
-- the first save; BrandCode is unique. Brands with StopFlag 1 are not offered
-- where a brand is chosen. Goods name their brand by JBGoods.BrandNo.
create table JBBrand (
    BrandNo      citext primary key,
    BrandCode    citext not null,
    BrandName    citext not null,
    ProduceArea  citext,
    ProducerName citext,
    Telephone    citext,
    Fax          citext,
    LegName      citext,
    Email        citext,
    Url          citext,
    Memo         citext,
    StopFlag     integer default 0 check (StopFlag in (0, 1)),
    DownLogNo    integer default 0,
    constraint JBBrand_BrandCode_key unique (BrandCode)
);
GO
create index JBBrand_DownLogNo on JBBrand (DownLogNo);
GO
alter table JBGoods
    add constraint JBGoods_BrandNo_fkey foreign key (BrandNo) references JBBrand (BrandNo);
create index JBGoods_BrandNo on JBGoods (BrandNo);
GO

-- What the goods list and pickers order and filter by on their first screen:
-- the key (page order, primary key), the type (GoodsTypeNo, indexed with
-- the goods table) and the code and name searched with "contains".
create extension if not exists pg_trgm;
GO
create index JBGoods_GoodsName_trgm on JBGoods using gin ((GoodsName::text) gin_trgm_ops);
create index JBGoods_GoodsCode_trgm on JBGoods using gin ((GoodsCode::text) gin_trgm_ops);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('JBBrand', 1, 0, 0);
GO
