[playlist]
NumberOfEntries=2
File1=http://a/b
Title1=One
File2=/music/x.mp3
